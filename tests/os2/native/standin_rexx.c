/*
 * standin_rexx.c - a stand-in for OS/2's system REXX module, built as the
 * LX DLL REXX.DLL, for the OS/2 tests run under an OS/2 loader on Linux.
 * It holds one calling program's variables by literal name and answers
 * RexxVariablePool as the library expects of the OS/2 interpreter: SET,
 * FETCH and DROPV by literal name (DROPV of a name ending in "." drops
 * the stem and every compound under it), their symbolic forms SYSET,
 * SYFET and SYDRO (each tail part that names a set simple variable
 * replaced by its value), and NEXTV, which hands out every variable in
 * name order in buffers from DosAllocMem and then answers exactly
 * RXSHV_LVAR; any other request starts NEXTV again. As in Regina, a name
 * holding a blank is refused (RXSHV_BADN), and so is a compound whose
 * tail holds a byte other than a letter, a digit or one of ".!?_@#$".
 * The test program reads and writes the variables through the standin_
 * calls. Only one thread uses the pool at a time; the variables live in
 * one array kept in name order, each name and value one heap block.
 */
#define INCL_DOSMEMMGR
#define INCL_RXSHV
#include <os2.h>
#include <rexxsaa.h>

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
    char *name;
    ULONG name_len;
    char *value;
    ULONG value_len;
} variable;

static variable *vars;
static ULONG count, room;
static ULONG next_at;     /* NEXTV hands out vars[next_at] next */
static int next_running;

static int compare(const char *a, ULONG an, const char *b, ULONG bn)
{
    int c = memcmp(a, b, an < bn ? an : bn);
    if (c)
        return c;
    return an < bn ? -1 : an > bn;
}

/* The index where name is, or would go; *found tells which. */
static ULONG find(const char *name, ULONG n, int *found)
{
    ULONG lo = 0, hi = count;
    while (lo < hi) {
        ULONG mid = (lo + hi) / 2;
        int c = compare(vars[mid].name, vars[mid].name_len, name, n);
        if (c == 0) {
            *found = 1;
            return mid;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    *found = 0;
    return lo;
}

static char *copy_of(const char *p, ULONG n)
{
    char *c = (char *)malloc(n ? n : 1);
    if (c && n)
        memcpy(c, p, n);
    return c;
}

static void drop_at(ULONG i)
{
    free(vars[i].name);
    free(vars[i].value);
    memmove(&vars[i], &vars[i + 1], (count - i - 1) * sizeof *vars);
    --count;
}

/* Sets name to value: 1 when the variable was new. */
static int set(const char *name, ULONG n, const char *value, ULONG vn)
{
    int found;
    ULONG i = find(name, n, &found);
    if (found) {
        free(vars[i].value);
    } else {
        if (count == room) {
            room = room ? 2 * room : 64;
            vars = (variable *)realloc(vars, room * sizeof *vars);
        }
        memmove(&vars[i + 1], &vars[i], (count - i) * sizeof *vars);
        ++count;
        vars[i].name = copy_of(name, n);
        vars[i].name_len = n;
    }
    vars[i].value = copy_of(value, vn);
    vars[i].value_len = vn;
    return !found;
}

static void drop(const char *name, ULONG n)
{
    int found;
    ULONG i = find(name, n, &found);
    if (n && name[n - 1] == '.') {
        while (i < count && vars[i].name_len >= n &&
               memcmp(vars[i].name, name, n) == 0)
            drop_at(i);
    } else if (found) {
        drop_at(i);
    }
}

static int name_ok(const char *name, ULONG n)
{
    const char *dot = (const char *)memchr(name, '.', n);
    ULONG i;
    if (n == 0 || memchr(name, ' ', n))
        return 0;
    if (!dot)
        return 1;
    for (i = (ULONG)(dot - name) + 1; i < n; ++i) {
        unsigned char c = (unsigned char)name[i];
        if (!isalnum(c) && !(c && strchr(".!?_@#$", c)))
            return 0;
    }
    return 1;
}

static char *pool_copy(const char *p, ULONG n)
{
    PVOID block = NULL;
    if (DosAllocMem(&block, n ? n : 1, PAG_READ | PAG_WRITE | PAG_COMMIT))
        return NULL;
    memcpy(block, p, n);
    return (char *)block;
}

static void next_variable(PSHVBLOCK b)
{
    if (!next_running)
        next_at = 0;
    next_running = 1;
    if (next_at >= count) {
        next_running = 0;
        b->shvret = RXSHV_LVAR;
        return;
    }
    b->shvname.strptr = pool_copy(vars[next_at].name, vars[next_at].name_len);
    b->shvname.strlength = b->shvnamelen = vars[next_at].name_len;
    b->shvvalue.strptr = pool_copy(vars[next_at].value, vars[next_at].value_len);
    b->shvvalue.strlength = b->shvvaluelen = vars[next_at].value_len;
    ++next_at;
    b->shvret = RXSHV_OK;
}

static int upper(int c)
{
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

/* A symbolic name as literal, into a new heap block of *out_len bytes:
   the stem part upper-cased, each part of the tail the value of the
   simple variable it names or, unset or a constant, itself upper-cased. */
static char *literal_name(const char *s, ULONG n, ULONG *out_len)
{
    ULONG cap = n + 1, len = 0, i = 0, j;
    char *out = (char *)malloc(cap);
    while (i < n && s[i] != '.')
        out[len++] = (char)upper(s[i++]);
    while (i < n) {
        ULONG from = ++i, part_len;
        int found = 0;
        ULONG at = 0;
        out[len++] = '.';
        while (i < n && s[i] != '.')
            ++i;
        part_len = i - from;
        if (len + part_len + 1 > cap) {
            cap = 2 * (len + part_len + 1);
            out = (char *)realloc(out, cap);
        }
        for (j = 0; j < part_len; ++j)
            out[len + j] = (char)upper(s[from + j]);
        if (part_len && !isdigit((unsigned char)s[from]))
            at = find(out + len, part_len, &found);
        if (found) {
            ULONG vn = vars[at].value_len;
            if (len + vn + 1 > cap) {
                cap = 2 * (len + vn + 1);
                out = (char *)realloc(out, cap);
            }
            memcpy(out + len, vars[at].value, vn);
            len += vn;
        } else {
            len += part_len;
        }
    }
    *out_len = len;
    return out;
}

static void fetch(PSHVBLOCK b, const char *name, ULONG n)
{
    int found;
    ULONG i = find(name, n, &found);
    const char *v = found ? vars[i].value : name;
    ULONG vn = found ? vars[i].value_len : n;
    if (!found)
        b->shvret |= RXSHV_NEWV; /* an unset variable's value is its name */
    if (!b->shvvalue.strptr) {
        b->shvvalue.strptr = pool_copy(v, vn);
        b->shvvalue.strlength = b->shvvaluelen = vn;
        return;
    }
    if (vn > b->shvvaluelen) {
        vn = b->shvvaluelen;
        b->shvret |= RXSHV_TRUNC;
    }
    memcpy(b->shvvalue.strptr, v, vn);
    b->shvvalue.strlength = vn;
}

static void carry_out(PSHVBLOCK b)
{
    const char *name = b->shvname.strptr;
    ULONG n = b->shvname.strlength;
    char *made = NULL;
    int code = b->shvcode;
    if (code == RXSHV_NEXTV) {
        next_variable(b);
        return;
    }
    next_running = 0;
    if (!name || !name_ok(name, n)) {
        b->shvret = RXSHV_BADN;
        return;
    }
    if (code == RXSHV_SYSET || code == RXSHV_SYFET || code == RXSHV_SYDRO) {
        name = made = literal_name(name, n, &n);
        code = code == RXSHV_SYSET ? RXSHV_SET
             : code == RXSHV_SYFET ? RXSHV_FETCH : RXSHV_DROPV;
    }
    b->shvret = RXSHV_OK;
    if (code == RXSHV_DROPV)
        drop(name, n);
    else if (code == RXSHV_SET && b->shvvalue.strptr)
        b->shvret |= set(name, n, b->shvvalue.strptr, b->shvvalue.strlength)
                         ? RXSHV_NEWV : 0;
    else if (code == RXSHV_FETCH)
        fetch(b, name, n);
    else if (code != RXSHV_SET)
        b->shvret = RXSHV_BADF;
    free(made);
}

APIRET APIENTRY RexxVariablePool(PSHVBLOCK b)
{
    APIRET all = 0;
    for (; b; b = b->shvnext) {
        carry_out(b);
        all |= b->shvret;
    }
    return all;
}

/* The test program's side: the calling program's variables. */

void APIENTRY standin_clear(void)
{
    while (count)
        drop_at(count - 1);
    next_running = 0;
}

void APIENTRY standin_set(const char *name, const char *value, ULONG n)
{
    set(name, (ULONG)strlen(name), value, n);
}

/* 1 and the variable's value in *value (the pool's own bytes), or 0
   when it is unset. */
ULONG APIENTRY standin_get(const char *name, PRXSTRING value)
{
    int found;
    ULONG i = find(name, (ULONG)strlen(name), &found);
    value->strptr = found ? vars[i].value : NULL;
    value->strlength = found ? vars[i].value_len : 0;
    return (ULONG)found;
}

ULONG APIENTRY standin_count(void)
{
    return count;
}
