# charset: CP852
1.0:x
