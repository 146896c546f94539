/* A C program as a user of the installed library writes it: it includes
   <kovane.h> from the include path and is built only with the flags that
   pkg-config or the CMake package give. It stores, reads, drops and walks
   a few keys and prints what it found. */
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
    static const char *pairs[][2] = {
        {"colour", "red"}, {"size", "large"}, {"shape", "round"}};
    hash_table *t = kovane_new();
    if (!t)
        return 1;
    for (int i = 0; i < 3; ++i) {
        RXSTRING k = text(pairs[i][0]), v = text(pairs[i][1]);
        if (!kovane_set(t, &k, &v))
            return 2;
    }
    RXSTRING k = text("size");
    kovane_drop(t, &k);
    k = text("colour");
    RXSTRING *v = kovane_get(t, &k);
    if (!v || v->strlength != 3 || memcmp(v->strptr, "red", 3) != 0)
        return 3;

    int keys = 0;
    RXSTRING *key = NULL, *value = NULL;
    for (RXSTRING *cur = NULL; kovane_iterate(t, cur, &key, &value); cur = key)
        ++keys;
    kovane_delete(t);
    if (keys != 2)
        return 4;
    printf("installed kovane: colour=red, 2 keys\n");
    return 0;
}
