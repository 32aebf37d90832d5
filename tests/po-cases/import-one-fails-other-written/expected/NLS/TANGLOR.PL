# charset: CP852
1.0:¢d«
# 2.x errors
