1.0:Nie znaleziono: %s
1.1:Użycie: %s [-v] PLIK
2.5:%s: %u bajtów
3.0:%d z %d
3.1:5%%
1.1:again
