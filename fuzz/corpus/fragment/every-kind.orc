;ORC every kind
parameters
p_pch
p_midinote
p_midivelocity
p_midirelease
p_maxamplitude 1
p_fixeddB -3
p_cps a.cps
p_eff1 1
p_eff2 2
p_pch
p_pch
p_pch
p_pch
endpar
aleft = 0
