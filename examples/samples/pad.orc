;ORC string pad: two slightly detuned sawtooth oscillators under a slow envelope
parameters of the pad's notes
p_cps tarveno.cps
p_maxamplitude 20000
endpar
kenv	linen	p5, 0.4, p3, 0.6
asaw1	vco2	kenv, p4
asaw2	vco2	kenv, p4*1.004
aright	= asaw1
aleft	= asaw2
