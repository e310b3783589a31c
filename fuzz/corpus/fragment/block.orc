;ORC block
parameters
p_pch
p_maxamplitude 32000
endpar
aright = 0
