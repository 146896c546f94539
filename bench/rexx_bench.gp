# rexx_bench.gp - draws the REXX-level benchmark: time per operation
# against the number of keys, log axes, one panel per key shape, kovane
# arrays in solid lines, stems dashed, the call floor dotted; a ring marks a
# stem figure whose round was capped (a lower bound). A stem series ends
# where the benchmark left the stem out (past a capped size).
#   gnuplot -e "data='sorted.csv'; output='plot.png'; cap='20'" rexx_bench.gp
# The data are the benchmark's CSV sorted by shape, operation, way and N,
# so that each series is one run of rows (other rows break the line).
set datafile separator ','
set terminal pngcairo size 1650,560 font 'DejaVu Sans,10'
set output output
set logscale xy
set xrange [700:1400000]
set yrange [0.05:2000]
set xtics ('1,000' 1000, '10,000' 10000, '100,000' 100000, '' 200000 1, '1,000,000' 1000000)
set format y '%g'
set grid xtics ytics mytics lc rgb '#dddddd'
set key top left font ',9' spacing 1.1 opaque
set xlabel 'keys (N)'

pick(s, o, w) = (strcol(1) eq s && strcol(3) eq o && strcol(4) eq w) ? column(5) : NaN
ring(s, o) = (strcol(1) eq s && strcol(3) eq o && strcol(4) eq 'stem' && column(7) == 1) ? column(5) : NaN

set style line 1 lc rgb '#1f5fbf' lw 2 pt 7 ps 0.8
set style line 2 lc rgb '#d9480f' lw 2 pt 5 ps 0.8
set style line 3 lc rgb '#2f9e44' lw 2 pt 9 ps 0.9
set style line 4 lc rgb '#1f5fbf' lw 2 pt 6 ps 0.8 dt 2
set style line 5 lc rgb '#d9480f' lw 2 pt 4 ps 0.8 dt 2
set style line 6 lc rgb '#2f9e44' lw 2 pt 8 ps 0.8 dt 2
set style line 7 lc rgb '#777777' lw 2 pt 1 ps 0.8 dt 3
set style line 8 lc rgb '#000000' lw 1.5 pt 6 ps 2.4
set style line 9 lc rgb '#9c36b5' lw 2 pt 11 ps 0.9

set multiplot layout 1,3 title 'kovane arrays against Regina stems: microseconds per operation (log scales)'
do for [shape in 'decimal words dict'] {
  name = shape eq 'decimal' ? 'decimal numbers' : shape eq 'words' ? 'six-letter words' : 'dictionary words (and compounds past 100,000)'
  set title name
  if (shape eq 'decimal') { set ylabel 'microseconds per operation'; set key } else { unset ylabel; unset key }
  plot data using 2:(pick(shape, 'set', 'array')) with linespoints ls 1 title 'array set', \
       ''   using 2:(pick(shape, 'get_hit', 'array')) with linespoints ls 2 title 'array get', \
       ''   using 2:(pick(shape, 'walk', 'array')) with linespoints ls 3 title 'array walk (arrdoover)', \
       ''   using 2:(pick(shape, 'drop', 'array')) with linespoints ls 9 title 'array drop (one key)', \
       ''   using 2:(pick(shape, 'set', 'stem')) with linespoints ls 4 title 'stem set', \
       ''   using 2:(pick(shape, 'get_hit', 'stem')) with linespoints ls 5 title 'stem get', \
       ''   using 2:(pick(shape, 'walk', 'stem')) with linespoints ls 6 title 'stem walk (a key list)', \
       ''   using 2:(pick(shape, 'get_hit', 'floor')) with linespoints ls 7 title 'call floor (arrversion)', \
       ''   using 2:(ring(shape, 'set')) with points ls 8 title 'stem capped at '.cap.' s (lower bound)'
}
unset multiplot
