/* A native client as a user writes it, knowing only the public header and
   the shared library: it creates a table, fills it, reads it, drops a key,
   walks it and deletes it. Built as C and as C++ in the source tree, and
   against the installed library with only the flags that pkg-config or the
   CMake package give. */
#include <kovane.h>

#include <stdio.h>
#include <string.h>

static RXSTRING text(const char *s)
{
    RXSTRING r;
    r.strlength = strlen(s);
    r.strptr = (char *)s;
    return r;
}

int main(void)
{
    static const char *keys[] = {"red", "green", "blue", ""};
    hash_table *t = kovane_new();
    if (!t)
        return 1;
    for (int i = 0; i < 4; ++i) {
        RXSTRING k = text(keys[i]), v = text(keys[i][0] ? keys[i] + 1 : "");
        if (!kovane_set(t, &k, &v))
            return 2;
    }
    RXSTRING k = text("green");
    RXSTRING *v = kovane_get(t, &k);
    if (!v || v->strlength != 4 || memcmp(v->strptr, "reen", 4) != 0)
        return 3;
    kovane_drop(t, &k);
    if (kovane_get(t, &k))
        return 4;

    int seen = 0;
    RXSTRING *key = NULL, *value = NULL;
    for (RXSTRING *cur = NULL; kovane_iterate(t, cur, &key, &value); cur = key)
        ++seen;
    kovane_delete(t);
    if (seen != 3)
        return 5;
    puts("client: ok");
    return 0;
}
