#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/handles.h"

namespace {

// The releases of the handles below, as (context, handle) pairs.
std::vector<std::pair<int, int>> released;

void Give(int* h) {
    released.push_back({0, *h});
}
void GiveWith(char context, int* h) {
    released.push_back({context, *h});
}

using Plain = Owned<int*, Give>;
using ToContext = Owned<int*, GiveWith, NoHandle::Null, char>;
using MinusOne = Owned<HANDLE, CloseHandle, NoHandle::MinusOne>;

TEST(Owned, GivesEachHandleBackOnceWhereverItMoves) {
    int one = 1, two = 2, three = 3;
    released.clear();
    {
        Plain a(&one);
        Plain b(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(b.Get(), &one);
        Plain c;
        c = std::move(b);
        b.Reset(&two); // the moved-from one owns again
        c = std::move(b);
        EXPECT_EQ(released, (std::vector<std::pair<int, int>>{{0, 1}}));
        Plain d(&three);
        int* taken = d.Release();
        EXPECT_EQ(taken, &three);
    }
    EXPECT_EQ(released, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}}));

    released.clear();
    {
        ToContext dc('w', &one);
        ToContext moved(std::move(dc));
    }
    EXPECT_EQ(released, (std::vector<std::pair<int, int>>{{'w', 1}}));

    const MinusOne none(INVALID_HANDLE_VALUE);
    EXPECT_FALSE(none) << "INVALID_HANDLE_VALUE is no handle, and is never closed";
}

} // namespace
