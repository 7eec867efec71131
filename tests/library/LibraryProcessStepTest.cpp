/*
 * Runs a table of operations on a freshly built chain of three nodes and checks the links, lists
 * and step numbers that remain, then tests how long nodes live. In a table case the first function
 * changes the chain and the second reads it. Neighbours hold each other by shared pointers, so a
 * chain has to be cut before its last outside pointer goes, or it stays in memory. The table loop
 * therefore resets the chain after each case, and the lifetime tests watch nodes through weak
 * pointers that do not keep them alive.
 */
#include "CoreBookInfo.h"
#include "MyLibraryProcessStep.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Step = MyLibraryProcessStep;
using StepPtr = std::shared_ptr<MyLibraryProcessStep>;
using BookPtr = std::shared_ptr<CoreBookInfo>;

// A chain of three levels as the library builds it: a shelf, a set opened
// from it, and search results within the set. Book 1 appears on every level.
struct Chain {
    BookPtr books[5];
    StepPtr shelf;
    StepPtr set;
    StepPtr results;

    Chain()
    {
        for (BookPtr &book : books)
            book = std::make_shared<CoreBookInfo>();
        shelf = std::make_shared<Step>();
        // Book 1 stands twice in this list so that a removal has to take out both copies, not just
        // the first match.
        shelf->add({books[0], books[1], books[1]}, 0);
        shelf->addNext({books[1], books[2]}, 3);
        set = shelf->next();
        set->addNext({books[1], books[3]}, 2);
        results = set->next();
    }
    // Any index other than 0 or 1 gives the last node, so callers keep to 0, 1 and 2.
    StepPtr node(int index) const { return index == 0 ? shelf : index == 1 ? set : results; }
};

// Turns a braced list into the list type of a node, because a bare braced list cannot stand as an
// operand of the comparison inside EXPECT_EQ.
Step::Items items(std::initializer_list<BookPtr> books)
{
    return Step::Items(books);
}

// One row of the table. The check receives the chain as const, so changes to the chain's own
// pointers belong in act.
struct Case {
    const char *name;
    std::function<void(Chain &)> act;
    std::function<void(const Chain &)> check;
};

const Case cases[] = {
    {"add keeps the items and the step",
     [](Chain &) {},
     [](const Chain &c) {
         EXPECT_EQ(c.shelf->step(), 0);
         // The list is optional: has_value() tells a node without a list from a node whose list is
         // empty, so it is dereferenced here only where a list is expected.
         EXPECT_EQ(*c.shelf->data(), items({c.books[0], c.books[1], c.books[1]}));
         EXPECT_EQ(c.set->step(), 3);
         EXPECT_EQ(c.set->prev(), c.shelf);
         EXPECT_EQ(c.results->prev(), c.set);
         EXPECT_EQ(c.results->next(), nullptr);
     }},
    {"add on a linked node resets it first",
     [](Chain &c) { c.set->add({c.books[4]}, 2); },
     [](const Chain &c) {
         EXPECT_EQ(*c.set->data(), items({c.books[4]}));
         EXPECT_EQ(c.set->step(), 2);
         EXPECT_EQ(c.set->prev(), nullptr);
         EXPECT_EQ(c.set->next(), nullptr);
         EXPECT_FALSE(c.shelf->data().has_value());
         EXPECT_FALSE(c.results->data().has_value());
     }},
    {"addNext on a node with a next keeps the old next",
     [](Chain &c) { c.shelf->addNext({c.books[4]}, 2); },
     [](const Chain &c) {
         // The second addNext has no effect at all: the linked node keeps step 3 and books 1 and
         // 2, not the step 2 and book 4 passed in.
         EXPECT_EQ(c.shelf->next(), c.set);
         EXPECT_EQ(c.set->step(), 3);
         EXPECT_EQ(*c.set->data(), items({c.books[1], c.books[2]}));
     }},
    {"addPrev on a node with a previous keeps it",
     [](Chain &c) { c.results->addPrev({c.books[4]}, 0); },
     [](const Chain &c) { EXPECT_EQ(c.results->prev(), c.set); }},
    {"addPrev on the first node links a new one before it",
     [](Chain &c) { c.shelf->addPrev({c.books[4]}, 2); },
     [](const Chain &c) {
         ASSERT_NE(c.shelf->prev(), nullptr);
         EXPECT_EQ(c.shelf->prev()->next(), c.shelf);
         EXPECT_EQ(*c.shelf->prev()->data(), items({c.books[4]}));
     }},
    {"reset in the middle leaves the node alone and empties its neighbours",
     [](Chain &c) { c.set->reset(); },
     [](const Chain &c) {
         EXPECT_EQ(c.set->prev(), nullptr);
         EXPECT_EQ(c.set->next(), nullptr);
         EXPECT_FALSE(c.set->data().has_value());
         EXPECT_EQ(c.set->step(), 0);
         EXPECT_EQ(c.shelf->next(), nullptr);
         EXPECT_EQ(c.results->prev(), nullptr);
         EXPECT_FALSE(c.shelf->data().has_value());
         EXPECT_FALSE(c.results->data().has_value());
     }},
    {"clearNext empties and unlinks everything after the node",
     [](Chain &c) { c.shelf->clearNext(); },
     [](const Chain &c) {
         EXPECT_EQ(c.shelf->next(), nullptr);
         EXPECT_EQ(*c.shelf->data(), items({c.books[0], c.books[1], c.books[1]}));
         EXPECT_EQ(c.set->prev(), nullptr);
         EXPECT_EQ(c.set->next(), nullptr);
         EXPECT_FALSE(c.set->data().has_value());
         EXPECT_FALSE(c.results->data().has_value());
     }},
    {"removeItem from the first node",
     [](Chain &c) { c.shelf->removeItem(c.books[1]); },
     [](const Chain &c) {
         // Removing book 1 turns {0, 1, 1} into {0}, {1, 2} into {2} and {1, 3} into {3}. The next
         // two cases start from the other nodes and expect the same lists, so the removal has to
         // walk both ways.
         EXPECT_EQ(*c.shelf->data(), items({c.books[0]}));
         EXPECT_EQ(*c.set->data(), items({c.books[2]}));
         EXPECT_EQ(*c.results->data(), items({c.books[3]}));
     }},
    {"removeItem from the middle node",
     [](Chain &c) { c.set->removeItem(c.books[1]); },
     [](const Chain &c) {
         EXPECT_EQ(*c.shelf->data(), items({c.books[0]}));
         EXPECT_EQ(*c.set->data(), items({c.books[2]}));
         EXPECT_EQ(*c.results->data(), items({c.books[3]}));
     }},
    {"removeItem from the last node",
     [](Chain &c) { c.results->removeItem(c.books[1]); },
     [](const Chain &c) {
         EXPECT_EQ(*c.shelf->data(), items({c.books[0]}));
         EXPECT_EQ(*c.set->data(), items({c.books[2]}));
         EXPECT_EQ(*c.results->data(), items({c.books[3]}));
     }},
    {"removeItem skips a node without a list",
     [](Chain &c) {
         // clear drops the list but must leave the links, since the removal that starts at the
         // last node still has to get past this one to the shelf.
         c.set->clear();
         c.results->removeItem(c.books[0]);
     },
     [](const Chain &c) {
         EXPECT_FALSE(c.set->data().has_value());
         EXPECT_EQ(*c.shelf->data(), items({c.books[1], c.books[1]}));
     }},
};

} // namespace

TEST(LibraryProcessStepTest, StepChainOperations)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Chain chain;
        c.act(chain);
        c.check(chain);
        // Left linked, the nodes would outlive the local chain. Both ends are reset because a case
        // may have split the chain between them.
        chain.shelf->reset();
        chain.results->reset();
    }
}

TEST(LibraryProcessStepTest, ANodeKeepsTheWholeChainAliveUntilItIsCut)
{
    std::weak_ptr<Step> nodes[3];
    StepPtr held;
    {
        Chain chain;
        for (int i = 0; i < 3; ++i)
            nodes[i] = chain.node(i);
        held = chain.results;
    }
    // Holding the last node is enough to walk back to the first.
    ASSERT_FALSE(nodes[0].expired());
    EXPECT_EQ(held->prev()->prev(), nodes[0].lock());

    // Cutting from any node frees every other one.
    held->reset();
    EXPECT_TRUE(nodes[0].expired());
    EXPECT_TRUE(nodes[1].expired());
    // This releases the pointer, while the call above was the node's own reset. The node stays
    // alive until now because held still owned it.
    held.reset();
    EXPECT_TRUE(nodes[2].expired());
}

TEST(LibraryProcessStepTest, CuttingFromANodeWhoseOnlyOwnerIsItsNeighbour)
{
    std::weak_ptr<Step> first;
    StepPtr last;
    {
        auto node = std::make_shared<Step>();
        node->add({}, 0);
        node->addNext({}, 3);
        first = node;
        // When the scope ends, node is gone and the first node is owned by nothing but the link
        // back from last.
        last = node->next();
    }
    // The first node lives only through the last one's link; cutting the
    // chain from it must not pull it away under itself.
    last->prev()->clearNext();
    EXPECT_EQ(last->prev(), nullptr);
    EXPECT_TRUE(first.expired());
}
