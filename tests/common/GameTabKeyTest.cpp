#include <gtest/gtest.h>

#include "common/GameTabKey.h"

namespace {

struct KeyCase {
    const wchar_t* game;
    const wchar_t* server;
    const wchar_t* user;
    const wchar_t* key;
};

TEST(GameTabKey, MakeGameTabKey_JoinsNamesOrUsesGameAloneWithoutServer) {
    const KeyCase cases[] = {
        {L"神魔传", L"双线1服", L"玩家甲", L"神魔传-双线1服-玩家甲"},
        {L"神魔传", L"", L"玩家甲", L"神魔传"},
        {L"神魔传", L"S1", L"", L"神魔传-S1-"},
        {L"", L"S1", L"u", L"-S1-u"},
        {L"", L"", L"u", L""},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(MakeGameTabKey(c.game, c.server, c.user), CDuiString(c.key)) << c.key;
}

struct UrlCase {
    const wchar_t* url;
    const wchar_t* key;
};

TEST(GameTabKey, GameTabKeyFromUrl_ReadsDecodedQueryValues) {
    const UrlCase cases[] = {
        // UTF-8 percent-encoded names.
        {L"http://h/game/play?gid=5&gname=%E4%B8%AD&sid=2&sname=%E5%8F%8C%E7%BA%BF1%E6%9C%8D&username=bob",
         L"中-双线1服-bob"},
        // A name without server: the game name alone.
        {L"http://h/game/play?gid=5&gname=Dragon", L"Dragon"},
        // Neither gname nor sname: no key, nothing opens.
        {L"http://h/game/play?gid=5&sid=2&username=bob", L""},
        {L"http://h/", L""},
        // A server without a game still makes a key.
        {L"http://h/p?sname=S1&username=u", L"-S1-u"},
        // Empty user name: the key ends in "-".
        {L"http://h/p?gname=G&sname=S&username=", L"G-S-"},
        // "+" stays a plus sign when the value holds no "%", becomes a blank when it does.
        {L"http://h/p?gname=a+b", L"a+b"},
        {L"http://h/p?gname=a+b%21", L"a b!"},
        // The last value runs to the end of the URL.
        {L"http://h/p?username=u&sname=S&gname=G", L"G-S-u"},
    };
    for (const UrlCase& c : cases) EXPECT_EQ(GameTabKeyFromUrl(c.url), CDuiString(c.key)) << c.url;
}

TEST(GameTabKey, GameTabKeyFromUrl_SameNamesGiveSameKeyWhateverTheRestOfTheUrl) {
    EXPECT_EQ(GameTabKeyFromUrl(L"http://h/a?gid=1&gname=G&sid=1&sname=S&username=u"),
              GameTabKeyFromUrl(L"http://other/b?sid=9&gid=7&gname=G&sname=S&username=u&x=1"));
    // Another user name for the same game and server is another tab.
    EXPECT_NE(GameTabKeyFromUrl(L"http://h/a?gname=G&sname=S&username=main"),
              GameTabKeyFromUrl(L"http://h/a?gname=G&sname=S&username=alt"));
}

}  // namespace
