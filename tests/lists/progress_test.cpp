// The progress bar during long list operations.
#include "listtest.h"

#include "lists/progress.h"

namespace {

using liststest::ListTest;

class Probar : public ListTest {};

TEST_F(Probar, CountsRowsBeyondSixteenBits) {
    lists::ProbarInit(0, 100000);
    EXPECT_EQ(main_->bar.maximum, 100000);
    EXPECT_EQ(main_->bar.value, 0);
    // Cleared so that the size below counts only the steps' values, one per step.
    main_->barValues.clear();
    // The first step shows the minimum, 0, and each later one adds one, so step 40001 records
    // 40000 and the last 99999, past what sixteen bits hold.
    for (int i = 0; i < 100000; ++i) lists::ProbarStep();
    EXPECT_EQ(main_->bar.value, 99999);
    EXPECT_EQ(main_->barValues.size(), 100000);
    EXPECT_EQ(main_->barValues[40000], 40000);
    lists::ProbarReset();
    EXPECT_EQ(main_->bar.value, 0);
    EXPECT_EQ(lists::state().probarLicznik, 0);
}

TEST_F(Probar, TheFirstStepShowsTheMinimumAndAnEmptyRangeKeepsTheMaximum) {
    // The bar's earlier values, whose maximum of 50 the empty range below keeps.
    main_->bar = {0, 50, 7};
    lists::ProbarInit(3, 3);
    EXPECT_EQ(main_->bar.minimum, 3);
    EXPECT_EQ(main_->bar.maximum, 50);
    EXPECT_EQ(main_->bar.value, 3);
    // The first step shows the minimum, 3; the second moves it to 4.
    lists::ProbarStep();
    lists::ProbarStep();
    EXPECT_EQ(main_->bar.value, 4);
    // Reset returns the value to the minimum, 3, not to 0.
    lists::ProbarReset();
    EXPECT_EQ(main_->bar.value, 3);
}

}  // namespace
