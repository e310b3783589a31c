;ORC plain
aright oscil 1000, 440, 1
aleft = aright
