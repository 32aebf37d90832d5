# charset: CP852
1.0:%s: nelze otevý¡t: %s
1.1:nalezeno soubor…: %d
1.2:varov n¡: %s nen¡ adres ý
1.4:Chyba
