# TANGLOR messages: Polish (PL)
# charset: CP852
# Each message is major.minor:text; the text runs to the end of the line.

# 1.x og¢lne
1.0:TANGLOR 1.2 - dzieli pliki na dyskietki i ˆ¥czy je z powrotem
1.1:U¾ycie: TANGLOR SPLIT plik [rozmiar] | TANGLOR JOIN plik
1.2:Gotowe.
1.3:Za maˆo pami©ci.

# 2.x bˆ©dy plik¢w i dysk¢w
2.1:Nie mo¾na otworzy† pliku %s
2.2:Nie mo¾na utworzy† pliku %s
2.3:Bˆ¥d odczytu w nap©dzie %c:
2.4:Dysk peˆny podczas zapisu %s
2.5:Cz©˜† %u pliku %s jest uszkodzona lub jej brak

# 3.x pytania
3.1:Wˆ¢¾ dyskietk© %u do nap©du %c: i naci˜nij dowolny klawisz...
3.2:Plik %s ju¾ istnieje. Zast¥pi† (T/N)?
3.3:Przerwa†, Ponowi†, Zignorowa†?
3.4:Rozmiar cz©˜ci w KB (360, 720, 1200, 1440):
