#include "codepage/character_names.h"
