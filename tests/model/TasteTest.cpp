/*
 * Checks the mapping between keys and their words in both directions: every key is written and
 * read back, some words are pinned to fixed spellings, and reading is tried with other letter case
 * and with words that name no key.
 */
#include "model/Taste.h"

#include "support/QtDrucken.h"

#include <gtest/gtest.h>

#include <set>

using namespace fernwerk;

// Every key's word reads back as that key, and no two keys share a word: a table row names the
// key it was written with.
TEST(Taste, EveryNameReadsBackAsItsKey) {
    // A set drops repeats, so its size falls short of the key count if two keys share a word.
    std::set<QString> woerter;
    for (const Taste t : AlleTasten) {
        EXPECT_EQ(TasteAusName(TastenName(t)), t) << TastenName(t).toStdString();
        woerter.insert(TastenName(t));
    }
    EXPECT_EQ(woerter.size(), AlleTasten.size());
}

TEST(Taste, WordsAreThoseOfTheTableFiles) {
    // The round trip alone would still pass if a word changed for writing and reading alike.
    const struct {
        Taste taste;
        const char* wort;
    } faelle[] = {{Taste::Return, "Return"}, {Taste::BackSpace, "BackSpace"},
                  {Taste::PageUp, "PageUp"}, {Taste::PageDown, "PageDown"},
                  {Taste::F1, "F1"},         {Taste::F12, "F12"},
                  {Taste::Escape, "Escape"}, {Taste::Delete, "Delete"}};
    for (const auto& f : faelle)
        EXPECT_EQ(TastenName(f.taste), QString::fromLatin1(f.wort));
}

TEST(Taste, LetterCaseAsideOnlyTheKeysWordsNameAKey) {
    // Only whole words count: a leading space is not trimmed, and a bare digit is no key.
    const struct {
        const char* wort;
        std::optional<Taste> taste;
    } faelle[] = {{"return", Taste::Return}, {"PAGEDOWN", Taste::PageDown}, {"f5", Taste::F5},
                  {"F13", std::nullopt},     {"F0", std::nullopt},          {"Enter", std::nullopt},
                  {"", std::nullopt},        {" Return", std::nullopt},     {"Prior", std::nullopt},
                  {"1", std::nullopt}};
    for (const auto& f : faelle)
        EXPECT_EQ(TasteAusName(QString::fromLatin1(f.wort)), f.taste) << f.wort;
}
