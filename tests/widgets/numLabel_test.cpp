/*
 * Checks that TNumLabel shows its bound model through its format, applies a new format only at the
 * next model change, and that either side being destroyed undoes the binding.
 */
#include "gui/widgets/numLabel.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/qtApp.h"

namespace {

TEST(NumLabel, ShowsTheModelThroughItsFormat) {
  testsupport::EnsureQtApp();
  TNumLabel label;
  EXPECT_EQ(label.Caption(), "0");
  EXPECT_EQ(label.size(), QSize(36, 16));
  EXPECT_EQ(label.Alignment(), TAlignment::taRightJustify);

  auto model = std::make_unique<TNumMngr>();
  model->SetValue(12.5f);
  label.SetAssociate(model.get());
  EXPECT_EQ(label.Caption(), "12");  // "%1.0f", ties to even
  label.SetFormatString("%1.1f%%");
  EXPECT_EQ(label.Caption(), "12");  // the format shows at the next refresh
  model->SetValue(3.25f);
  EXPECT_EQ(label.Caption(), "3.2%");
  EXPECT_EQ(model->AssociateCount(), 1);

  // With the model destroyed, the label unbinds and falls back to "0".
  model.reset();
  EXPECT_EQ(label.Associate(), nullptr);
  EXPECT_EQ(label.Caption(), "0");

  TNumMngr other;
  {
    TNumLabel gone;
    gone.SetAssociate(&other);
    EXPECT_EQ(other.AssociateCount(), 1);
  }
  // Destroying the label removes it from the model's associates.
  EXPECT_EQ(other.AssociateCount(), 0);
  other.SetValue(5);  // nobody left to refresh
}

}  // namespace
