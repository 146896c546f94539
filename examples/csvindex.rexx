/* csvindex.rexx - indexes a CSV file by one of its columns with a kovane
   array and answers lookups of values of that column.
     regina ./csvindex.rexx FILE COLUMN KEY...
     e.g. regina ./csvindex.rexx data/elements.csv symbol He Na
   The first line of FILE names the columns; COLUMN is one of those names
   (in any case) or a column number. A field may be quoted, to hold commas
   ("a, b") or quotes ("" stands for one). Keys are words and match
   exactly, letter case included. A key that several rows share finds all
   of them, in file order. Empty fields are not shown. */
parse arg file column keys
if column = '' then do
  say 'usage: regina ./csvindex.rexx FILE COLUMN KEY...'
  exit 2
end

if RxFuncAdd('ArrLoadFuncs', 'kovane', 'arrloadfuncs') \= 0 then do
  say 'csvindex: cannot load kovane (is libkovane.so installed?)'
  exit 1
end
call ArrLoadFuncs

if stream(file, 'C', 'QUERY EXISTS') = '' then do
  say 'csvindex: cannot read' file
  exit 1
end

upper = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'
lower = 'abcdefghijklmnopqrstuvwxyz'

/* Column names, folded to lower case, to their numbers; an unknown name
   reads as the default, 0. */
ncols = split_csv(read_line(file))
columns = arrnew(0)
do c = 1 to ncols
  col.c = strip(fld.c)
  call arrset columns, translate(col.c, lower, upper), c
end
if datatype(column, 'W') then
  key_col = column
else
  key_col = arrget(columns, translate(column, lower, upper))
if key_col < 1 | key_col > ncols then do
  say 'csvindex: no column "'column'" in' file
  exit 2
end

/* The index maps each value of the key column to the numbers of the rows
   that hold it. The rows themselves are kept in the stem row.r.c. */
index = arrnew()
rows = 0
line_no = 1
do while lines(file) > 0
  line = read_line(file)
  line_no = line_no + 1
  if line = '' then iterate
  n = split_csv(line)
  if n \= ncols then do
    say file':'line_no': skipped,' n 'fields where the header has' ncols
    iterate
  end
  rows = rows + 1
  do c = 1 to ncols
    row.rows.c = fld.c
  end
  key = fld.key_col
  call arrset index, key, strip(arrget(index, key) rows)
end
call stream file, 'C', 'CLOSE'
distinct = arrcount(index)

say file':' rows 'rows indexed by' col.key_col '(column' key_col'),',
    distinct 'distinct keys'
do i = 1 to words(keys)
  key = word(keys, i)
  if \arrin(index, key) then do
    say key': not found'
    iterate
  end
  found = arrget(index, key)
  say key':' words(found) 'row'plural(words(found))
  do j = 1 to words(found)
    r = word(found, j)
    shown = ''
    do c = 1 to ncols
      if row.r.c \== '' then shown = shown'; 'col.c'='row.r.c
    end
    say '  'substr(shown, 3)
  end
end

call arrdrop index
call arrdrop columns
call ArrDropFuncs
exit 0

/* The next line of the file, without the carriage return of a file
   written on Windows. */
read_line: procedure
  parse arg file
  line = linein(file)
  if right(line, 1) == '0d'x then line = left(line, length(line) - 1)
  return line

/* Splits one CSV line into fld.1 .. fld.n and returns n. */
split_csv: procedure expose fld.
  parse arg line
  len = length(line)
  n = 0
  i = 1
  do forever
    n = n + 1
    f = ''
    if substr(line, i, 1) == '"' then do
      i = i + 1
      do forever
        q = pos('"', line, i)
        if q = 0 then do                 /* unterminated: take the rest */
          f = f || substr(line, i)
          i = len + 1
          leave
        end
        f = f || substr(line, i, q - i)
        if substr(line, q + 1, 1) \== '"' then do
          i = q + 1
          leave
        end
        f = f'"'
        i = q + 2
      end
      comma = pos(',', line, i)
    end
    else do
      comma = pos(',', line, i)
      if comma = 0 then f = substr(line, i)
      else f = substr(line, i, comma - i)
    end
    fld.n = f
    if comma = 0 then return n
    i = comma + 1
  end

plural: procedure
  if arg(1) = 1 then return ''
  return 's'
