# charset: CP852
# Polish

1.0:TANGLOR 1.2 - nowy
2.1:Nie mo¾na otworzy† %s
