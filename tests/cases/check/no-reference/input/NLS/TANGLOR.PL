1.0:Nie znaleziono pliku
bad
