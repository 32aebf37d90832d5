bad
1.0:Nie znaleziono pliku
