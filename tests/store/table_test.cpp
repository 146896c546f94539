// Set, get, drop and delete, and the side table: the behaviour a caller
// relies on - exact keys, empty keys and values, stable descriptors,
// newest-first chains.
#include "support/table_fixture.h"
#include "table.h"

namespace {

class Table : public OneTable {};

TEST_F(Table, KeysAreExactByteStrings)
{
    // Case, NUL bytes, high bytes and length all tell keys apart.
    const std::string keys[] = {
        "key", "Key", "KEY", std::string("k\0y", 3), std::string("k\0", 2),
        "k", "\x80\xFF", "\xFF", "",
    };
    for (const auto &k : keys)
        set(k, "value of " + k);
    for (const auto &k : keys) {
        RXSTRING *v = get(k);
        ASSERT_NE(v, nullptr) << k;
        EXPECT_EQ(str(*v), "value of " + k);
    }
    EXPECT_EQ(get("kEy"), nullptr);
    EXPECT_EQ(get(std::string("k\0y\0", 4)), nullptr);
    EXPECT_EQ(walk_all(t).size(), sizeof keys / sizeof keys[0]);
}

TEST_F(Table, EmptyKeyWhateverItsPointer)
{
    RXSTRING null_key = {0, nullptr};
    RXSTRING other_key = {0, (char *)"ignored"};
    RXSTRING v = rx("e");
    ASSERT_EQ(kovane_set(t, &null_key, &v), 1);
    RXSTRING *got = kovane_get(t, &other_key);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(str(*got), "e");
    EXPECT_EQ(t->head[0]->key.strlength, 0u);
    kovane_drop(t, &other_key);
    EXPECT_EQ(kovane_get(t, &null_key), nullptr);
}

TEST_F(Table, EmptyValueHasNullPointer)
{
    RXSTRING k = rx("k");
    RXSTRING empty_null = {0, nullptr};
    ASSERT_EQ(kovane_set(t, &k, &empty_null), 1); // new key, empty value
    RXSTRING *v = get("k");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->strlength, 0u);
    EXPECT_EQ(v->strptr, nullptr);

    set("k", "full");
    long with_buffer = mem_live_blocks();
    RXSTRING empty_nonnull = {0, (char *)"x"};
    ASSERT_EQ(kovane_set(t, &k, &empty_nonnull), 1); // existing key
    EXPECT_EQ(mem_live_blocks(), with_buffer - 1) << "value buffer freed";
    EXPECT_EQ(get("k"), v);
    EXPECT_EQ(v->strlength, 0u);
    EXPECT_EQ(v->strptr, nullptr);
}

TEST_F(Table, DescriptorIsTheEntrysOwnAndStaysPut)
{
    set("colour", "red");
    RXSTRING *v = get("colour");
    ASSERT_NE(v, nullptr);
    set("colour", "a much longer value than before");
    EXPECT_EQ(get("colour"), v);
    EXPECT_EQ(str(*v), "a much longer value than before");

    // Writing through the descriptor is seen by the next lookup.
    v->strptr[0] = 'A';
    EXPECT_EQ(str(*get("colour"))[0], 'A');

    // Handing the entry's own descriptor back as the value is harmless.
    RXSTRING k = rx("colour");
    ASSERT_EQ(kovane_set(t, &k, v), 1);
    EXPECT_EQ(str(*get("colour")), "A much longer value than before");
}

TEST_F(Table, ResettingKeepsTheEntryWhereItWas)
{
    // "a" and " !" share bucket 97.
    set("a", "1");
    set(" !", "2");
    RXSTRING *older = get("a");
    set("a", "3");
    EXPECT_EQ(get("a"), older);
    EXPECT_EQ(walk_all(t), (entries{{" !", "2"}, {"a", "3"}}));
}

TEST_F(Table, ChainIsNewestFirstAndADroppedKeyComesBackAtTheHead)
{
    set("a", "1");
    set(" !", "2");
    EXPECT_EQ(walk_all(t), (entries{{" !", "2"}, {"a", "1"}}));
    drop("a");
    set("a", "3");
    EXPECT_EQ(walk_all(t), (entries{{"a", "3"}, {" !", "2"}}));
    drop(" !");
    EXPECT_EQ(walk_all(t), (entries{{"a", "3"}}));
}

TEST_F(Table, DroppingWhatIsAbsentChangesNothing)
{
    drop("nothing"); // empty table
    set("a", "1");
    set(" !", "2");
    drop("b");
    drop(""); // bucket 0, empty
    drop("!");
    EXPECT_EQ(walk_all(t), (entries{{" !", "2"}, {"a", "1"}}));
}

TEST_F(Table, ManyKeysInFewBuckets)
{
    // 5000 keys overfill the 1013 chains; every one stays reachable and
    // each drop removes exactly one.
    for (int i = 0; i < 5000; ++i)
        set(std::to_string(i), std::to_string(i * 7));
    ASSERT_NE(index_of(t), nullptr);
    EXPECT_EQ(t->count, 5000u);
    for (int i = 0; i < 5000; i += 2)
        drop(std::to_string(i));
    EXPECT_EQ(t->count, 2500u);
    for (int i = 0; i < 5000; ++i) {
        RXSTRING *v = get(std::to_string(i));
        if (i % 2 == 0)
            EXPECT_EQ(v, nullptr);
        else
            ASSERT_TRUE(v && str(*v) == std::to_string(i * 7)) << i;
    }
    EXPECT_EQ(walk_all(t).size(), 2500u);
}

TEST_F(Table, CountFollowsLinksAndUnlinksOnly)
{
    // Without an index: new keys count, a second set, an absent drop and
    // the side table do not; removing through table_remove does.
    set("a", "1");
    set("", "empty key");
    set("a", "2");
    RXSTRING d = rx("dflt");
    ASSERT_EQ(side_set(t, &KEY_DEFAULT, &d), 1);
    drop("absent");
    EXPECT_EQ(t->count, 2u);
    RXSTRING a = rx("a");
    table_remove(t, entry_of_key(walk_cursor_of(t, &a)), nullptr);
    drop("");
    EXPECT_EQ(t->count, 0u);
}

TEST_F(Table, SameBucketSameLengthKeysDifferingAnywhere)
{
    // Raising byte p by 2 and lowering byte p+1 by 4 keeps (2h + b) mod 1013:
    // the two keys share length and chain, and differ only there. Searches
    // compare short keys a word at a time, so every length around the word
    // sizes and every position is tried, with a key left out of each pair.
    for (size_t n = 2; n <= 40; ++n) {
        std::string base(n, '\0');
        for (size_t i = 0; i < n; ++i)
            base[i] = (char)(0x30 + (i * 7) % 40);
        for (size_t p = 0; p + 1 < n; ++p) {
            std::string other = base, absent = base;
            other[p] = (char)(other[p] + 2);
            other[p + 1] = (char)(other[p + 1] - 4);
            absent[p] = (char)(absent[p] + 4);
            absent[p + 1] = (char)(absent[p + 1] - 8);
            RXSTRING a = rx(base), b = rx(other), c = rx(absent);
            ASSERT_EQ(bucket_of(&a), bucket_of(&b));
            ASSERT_EQ(bucket_of(&a), bucket_of(&c));
            set(base, "base");
            set(other, "other");
            RXSTRING *va = get(base), *vb = get(other);
            ASSERT_TRUE(va && vb) << "length " << n << ", position " << p;
            EXPECT_EQ(str(*va), "base") << "length " << n << ", position " << p;
            EXPECT_EQ(str(*vb), "other") << "length " << n << ", position " << p;
            EXPECT_EQ(get(absent), nullptr) << "length " << n << ", position " << p;
            drop(other);
            EXPECT_EQ(get(other), nullptr);
            ASSERT_NE(get(base), nullptr);
            drop(base);
        }
    }
}

TEST_F(Table, SettingAValueOfTheSameLengthRewritesItInPlace)
{
    set("k", "1234");
    RXSTRING *v = get("k");
    char *bytes = v->strptr;
    set("k", "5678");
    EXPECT_EQ(get("k"), v);
    EXPECT_EQ(v->strptr, bytes);
    EXPECT_EQ(str(*v), "5678");
    // Handing back the entry's own descriptor changes nothing.
    RXSTRING key = rx("k");
    ASSERT_EQ(kovane_set(t, &key, v), 1);
    EXPECT_EQ(str(*v), "5678");
}

TEST_F(Table, SideTableIsSeparateAndMadeOnFirstStore)
{
    EXPECT_EQ(side_get(t, &KEY_DEFAULT), nullptr);
    EXPECT_EQ(t->side, nullptr) << "a lookup creates no side table";
    set("kovane_dft", "an ordinary key");
    EXPECT_EQ(side_get(t, &KEY_DEFAULT), nullptr);

    RXSTRING d = rx("dflt");
    ASSERT_EQ(side_set(t, &KEY_DEFAULT, &d), 1);
    ASSERT_NE(t->side, nullptr);
    EXPECT_EQ(str(*side_get(t, &KEY_DEFAULT)), "dflt");
    EXPECT_EQ(str(*get("kovane_dft")), "an ordinary key");
    EXPECT_EQ(walk_all(t), (entries{{"kovane_dft", "an ordinary key"}}));

    side_drop(t, &KEY_DEFAULT);
    EXPECT_EQ(side_get(t, &KEY_DEFAULT), nullptr);
    ASSERT_EQ(side_set(t, &KEY_POSITION, &d), 1);
    // TearDown's kovane_delete must free the side table with its entry.
}

TEST_F(Table, ClearingContentsKeepsOnlyAnEmptyBlock)
{
    long blocks = mem_live_blocks();
    long long bytes = mem_live_bytes();
    // Keys enough for one chain to build an index, with long values, a
    // default and a walk position: every kind of block a table can own.
    for (int n = 0; n < 40; ++n)
        set(std::string(n, '\0') + "a", std::string(300, 'v'));
    RXSTRING d = rx("dflt");
    ASSERT_EQ(side_set(t, &KEY_DEFAULT, &d), 1);
    ASSERT_EQ(side_set(t, &KEY_POSITION, &d), 1);
    ASSERT_NE(index_of(t), nullptr);
    table_clear_contents(t);
    EXPECT_EQ(mem_live_blocks(), blocks);
    EXPECT_EQ(mem_live_bytes(), bytes);
    hash_table zero;
    memset(&zero, 0, sizeof zero);
    EXPECT_EQ(memcmp(t, &zero, sizeof zero), 0) << "as kovane_new made it";
    set("k", "v"); // and an empty table like any other
    EXPECT_EQ(walk_all(t), (entries{{"k", "v"}}));
}

TEST_F(Table, ReservedKeysAreTheDocumentedBytes)
{
    EXPECT_EQ(str(KEY_DEFAULT), "kovane_dft");
    EXPECT_EQ(str(KEY_POSITION), "kovane_pk");
    EXPECT_EQ(str(KEY_INDEX), "kovane_ix");
}

TEST_F(Table, ReservedKeysAreLookedUpInTheChainsTheyAreStoredIn)
{
    // A reserved key is looked up in a chain worked out when the library
    // is compiled, but stored and dropped in the chain bucket_of gives at
    // run time, through its four-byte steps for these 9- and 10-byte keys.
    // Each finds only what the other placed if the two agree.
    RXSTRING v = rx("value");
    for (const RXSTRING *k : {&KEY_DEFAULT, &KEY_POSITION}) {
        std::string bytes = str(*k);
        RXSTRING copy = rx(bytes); // not the constant: searched by bucket_of
        ASSERT_EQ(side_set(t, k, &v), 1);
        const hash_entry *stored = t->side->head[bucket_of(k)];
        ASSERT_NE(stored, nullptr) << bytes;
        EXPECT_EQ(str(stored->key), bytes);
        EXPECT_EQ(side_get(t, k), &stored->value) << bytes;
        EXPECT_EQ(side_get(t, &copy), &stored->value) << bytes;
        side_drop(t, k);
        EXPECT_EQ(t->side->head[bucket_of(k)], nullptr) << bytes;
        EXPECT_EQ(side_get(t, k), nullptr) << bytes;
    }
    // The index's header, which the store makes itself once a chain grows
    // long, is found through the compiled bucket by index_of and side_get.
    EXPECT_EQ(INDEX_BUCKET, bucket_of(&KEY_INDEX));
    for (int n = 0; n < 40; ++n)
        set(std::string(n, '\0') + "a", "v");
    ASSERT_NE(index_of(t), nullptr);
    ASSERT_NE(side_get(t, &KEY_INDEX), nullptr);
    EXPECT_EQ(side_get(t, &KEY_INDEX)->strptr, (char *)index_of(t));
    EXPECT_EQ(str(t->side->head[bucket_of(&KEY_INDEX)]->key), "kovane_ix");
}

} // namespace
