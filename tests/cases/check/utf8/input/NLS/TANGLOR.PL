1.0:Nie znaleziono pliku
1.1:Nie mo¾na otworzy† %s
2.0:Skopiowano %u plik¢w do %s
2.1:Gotowe
