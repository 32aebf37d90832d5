# charset: CP852
1.0:Nie znaleziono pliku
1.1:Nie mo¾na otworzy† %s
1.2:Gotowe Å‚Ä…cznie
