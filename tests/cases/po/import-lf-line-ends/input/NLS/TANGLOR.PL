# charset: CP852
# Polish

1.0:stary
