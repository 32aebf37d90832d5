# Writes input/NLS/ of this case: a few messages of a file-finding tool in eight
# languages, each source in its DOS code page, with the faults translators
# really make, so that the bytes of the sources can be read and changed here.
# Run it in this folder after a change: python3 make_sources.py
import os, sys
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "input")
os.makedirs(out + "/NLS", exist_ok=True)
EN = [
    ("1.0", "%s: cannot open: %s"),
    ("1.1", "%lu files found"),
    ("1.2", "warning: %s is not a directory"),
    ("1.3", "100%% done"),
    ("1.4", "Error"),
    ("2.0", "invalid argument %s to %s"),
    ("2.1", "%s and %s are the same file"),
]
# code, code page (None: undeclared), declared name, lines (id, text or raw bytes)
LANGS = {
 "FR": ("cp850", "CP850", [
    ("1.0", "%s : impossible d'ouvrir : %s"),
    ("1.1", "%lu fichiers trouvés"),
    ("1.2", "attention : %s n'est pas un répertoire"),
    ("1.3", "100 % fait"),                       # a percent sign that reads a number
    ("1.4", "Erreur"),
    ("2.0", "argument %2$s invalide pour %1$s"),  # positional, as editors suggest
    ("2.1", "%s et %s sont le même fichier"),
 ]),
 "DE": ("cp850", "CP1252", [                      # a Windows code page, unknown to DOS
    ("1.0", "%s: kann nicht geöffnet werden: %s"),
    ("1.1", "%lu Dateien gefunden"),
    ("1.4", "Fehler"),
 ]),
 "PL": ("cp852", "CP852", [
    ("1.0", "%s: nie można otworzyć: %s"),
    ("1.1", "znaleziono %lu plików"),
    ("1.4", b"B\xc5\x82\xc4\x85d"),               # pasted from a UTF-8 editor
    ("2.1", "%s i %s to ten sam plik"),
 ]),
 "CS": ("cp852", "CP852", [
    ("1.0", "%s: nelze otevřít: %s"),
    ("1.1", "nalezeno souborů: %d"),             # English has %lu
    ("1.2", "varování: %s není adresář"),
    ("1.4", "Chyba"),
 ]),
 "RU": ("cp866", "CP866", [
    ("1.0", "%s: не удаётся открыть: %s"),
    ("1.1", "найдено файлов: %lu"),
    ("1.4", "Ошибка"),
    ("2.0", "недопустимый аргумент %s для %с"),   # a Cyrillic letter after %
    (None, "2.1 %s и %s - один и тот же файл"),   # no colon: a malformed line
 ]),
 "EL": ("cp737", "CP737", [
    ("1.0", "%s: αδύνατο το άνοιγμα: %s"),
    ("1.1", "βρέθηκαν %lu αρχεία"),
    ("1.4", "Σφάλμα %"),
 ]),
 "TR": ("cp857", "CP857", [
    ("1.0", "%s: açılamıyor: %s"),
    ("1.1", "%lu dosya bulundu"),
    ("1.4", b"Hata \xd5"),                        # a byte CP857 leaves undefined
 ]),
 "IT": ("cp850", None, [                          # no charset line
    ("1.0", "%s: impossibile aprire: %s"),
    ("1.4", "Errore: è così"),
 ]),
}
def write(code, codec, declared, lines):
    data = b""
    if declared: data += b"# charset: " + declared.encode() + b"\r\n"
    for mid, text in lines:
        raw = text if isinstance(text, bytes) else text.encode(codec)
        data += (mid.encode() + b":" if mid else b"") + raw + b"\r\n"
    open(f"{out}/NLS/TANGLOR.{code}", "wb").write(data)
write("EN", "ascii", None, EN)
for code, (codec, declared, lines) in LANGS.items():
    write(code, codec, declared, lines)
