# charset: CP852
1.0:%s: nie mo¾na otworzy†: %s
1.1:znaleziono %lu plik¢w
1.4:BÅ‚Ä…d
2.1:%s i %s to ten sam plik
