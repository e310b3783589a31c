;ORC
par
p_cps x.cps
aright = 0
