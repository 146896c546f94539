# walks.awk - checks that every walk in REXX programs starts with a
# restart: a repetitive loop (do forever, do while, do until, do N, do
# i = ...) whose body steps a walk with arrdoover(X) must come straight
# after a clause that restarts X, arrdoover(X, ...), since the walk
# position outlives any loop; and a walk that counts its steps, do
# arrcount(Y), the walk for keys that are not known, must count the keys
# of the array it walks (Y is X). Comments are passed over; clauses are split
# at semicolons outside strings. Prints FILE:LINE for each loop that does
# not restart, and exits 1 if there was one.
#   awk -f walks.awk FILE...
FNR == 1 { depth = 0; prev = ""; in_comment = 0 }

# The line without its comments, which may run over lines.
function uncommented(line,   out, at) {
    out = ""
    while (line != "") {
        if (in_comment) {
            at = index(line, "*/")
            if (!at) return out
            line = substr(line, at + 2); in_comment = 0
        } else {
            at = index(line, "/*")
            if (!at) return out line
            out = out substr(line, 1, at - 1) " "
            line = substr(line, at + 2); in_comment = 1
        }
    }
    return out
}

function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }

function clause(c,   rest, v, i, open) {
    c = trim(tolower(c))
    if (c == "") return
    if (c ~ /^end([ \t]|$)/ && depth > 0) --depth
    if (c ~ /^select$/) { ++depth; repetitive[depth] = 0 }
    if (c ~ /^do([ \t]|$)/ || c ~ /[ \t](then|else|otherwise)[ \t]+do$/ || c ~ /^(then|else|otherwise)[ \t]+do$/) {
        ++depth
        rest = c; sub(/^.*(^|[ \t])do/, "", rest)
        repetitive[depth] = trim(rest) != ""
        counted[depth] = ""
        if (match(rest, /^[ \t]*arrcount\([ \t]*[a-z0-9_.!?@#$]+[ \t]*\)[ \t]*$/)) {
            counted[depth] = rest
            sub(/^[ \t]*arrcount\(/, "", counted[depth])
            sub(/\)[ \t]*$/, "", counted[depth])
            gsub(/[ \t]/, "", counted[depth])
        }
        before[depth] = prev
        at_line[depth] = FNR
    }
    rest = c
    while (match(rest, /arrdoover\([ \t]*[a-z0-9_.!?@#$]+[ \t]*\)/)) {
        v = substr(rest, RSTART + 10, RLENGTH - 11)
        gsub(/[ \t]/, "", v)
        rest = substr(rest, RSTART + RLENGTH)
        for (i = depth; i > 0 && !repetitive[i]; --i) ;
        if (i > 0 && !reported[FILENAME, at_line[i]]) {
            open = before[i]
            gsub(/[ \t]/, "", open)
            if (index(open, "arrdoover(" v ",") == 0) {
                print FILENAME ":" at_line[i] ": a walk of " v " that does not start with a restart"
                reported[FILENAME, at_line[i]] = 1
                failed = 1
            } else if (counted[i] != "" && counted[i] != v) {
                print FILENAME ":" at_line[i] ": a walk of " v " that counts the keys of " counted[i]
                reported[FILENAME, at_line[i]] = 1
                failed = 1
            }
        }
    }
    prev = c
}

{
    line = uncommented($0)
    # Clauses end at semicolons outside strings.
    cur = ""; quote = ""
    for (i = 1; i <= length(line); ++i) {
        ch = substr(line, i, 1)
        if (quote != "") { if (ch == quote) quote = ""; cur = cur ch; continue }
        if (ch == "'" || ch == "\"") { quote = ch; cur = cur ch; continue }
        if (ch == ";") { clause(cur); cur = ""; continue }
        cur = cur ch
    }
    # A trailing comma continues the clause on the next line.
    if (trim(cur) ~ /,$/) { pending = pending " " cur; next }
    clause(pending " " cur)
    pending = ""
}

END { exit failed }
