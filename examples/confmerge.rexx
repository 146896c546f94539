/* confmerge.rexx - merges a defaults file and a site file of settings,
   each read into a kovane array, prints the merged configuration sorted by
   key, and answers lookups from it.
     regina ./confmerge.rexx DEFAULTS SITE [KEY...]
     e.g. regina ./confmerge.rexx data/defaults.conf data/site.conf server.port
   Lines are "key = value"; blank lines and lines that start with # or ;
   are comments. Keys are folded to lower case; a value in double quotes
   keeps its blanks. The site file overrides the defaults. A site key that
   the defaults lack is merged all the same but reported, since it is often
   a typing error. The merged array's default answers a lookup of a key
   that neither file sets. */
parse arg defaults_file site_file lookups
if site_file = '' then do
  say 'usage: regina ./confmerge.rexx DEFAULTS SITE [KEY...]'
  exit 2
end

if RxFuncAdd('ArrLoadFuncs', 'kovane', 'arrloadfuncs') \= 0 then do
  say 'confmerge: cannot load kovane (is libkovane.so installed?)'
  exit 1
end
call ArrLoadFuncs

upper = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'
lower = 'abcdefghijklmnopqrstuvwxyz'
unset = '(unset)'

defaults = read_conf(defaults_file)
site = read_conf(site_file)

/* The copy starts with every default; the site's settings go on top. */
merged = arrcopy(defaults)
call arrdefault merged, unset
overridden = 0
added = 0
k = arrdoover(site, 'restart')
do while k \== ''
  if arrin(defaults, k) then
    overridden = overridden + 1
  else do
    say site_file': "'k'" is not a key of' defaults_file'; merged all the same'
    added = added + 1
  end
  call arrset merged, k, arrget(site, k)
  k = arrdoover(site)
end

/* The walk order follows the hash buckets; list the keys sorted, for
   people. */
call arrkeys merged, 'keys.', 'A'
width = 0
vwidth = 0
do i = 1 to keys.0
  width = max(width, length(keys.i))
  vwidth = max(vwidth, length(shown(arrget(merged, keys.i))))
end

say 'merged configuration:' keys.0 'keys,' overridden 'overridden by',
    site_file',' added 'added by it'
do i = 1 to keys.0
  k = keys.i
  select
    when \arrin(site, k) then origin = 'default'
    when arrin(defaults, k) then origin = 'site'
    otherwise origin = 'site only'
  end
  say '  'left(k, width) '=' left(shown(arrget(merged, k)), vwidth) ' ' origin
end

if lookups \= '' then do
  say 'lookups (a key that is not set reads as' unset'):'
  do i = 1 to words(lookups)
    k = translate(word(lookups, i), lower, upper)
    say '  'left(k, width) '['arrget(merged, k)']'
  end
end

call arrdrop merged
call arrdrop site
call arrdrop defaults
call ArrDropFuncs
exit 0

/* Reads one configuration file into a new array and returns its handle. */
read_conf: procedure expose upper lower
  parse arg file
  if stream(file, 'C', 'QUERY EXISTS') = '' then do
    say 'confmerge: cannot read' file
    exit 1
  end
  conf = arrnew()
  n = 0
  do while lines(file) > 0
    n = n + 1
    line = strip(translate(linein(file), '  ', '090d'x))
    if line == '' | left(line, 1) == '#' | left(line, 1) == ';' then
      iterate
    parse var line key '=' value
    key = translate(strip(key), lower, upper)
    if pos('=', line) = 0 | key == '' then do
      say file':'n': ignored, not "key = value":' line
      iterate
    end
    value = strip(value)
    if length(value) >= 2 & left(value, 1) == '"' & right(value, 1) == '"' then
      value = substr(value, 2, length(value) - 2)
    if arrin(conf, key) then
      say file':'n': "'key'" is set again; the later value counts'
    call arrset conf, key, value
  end
  call stream file, 'C', 'CLOSE'
  return conf

/* A value as it would be written in the file: quoted when its blanks or
   its emptiness would otherwise not show. */
shown: procedure
  parse arg v
  if v == '' | strip(v) \== v then return '"'v'"'
  return v
