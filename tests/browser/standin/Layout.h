// Where the stand-in browser shows a page's links in its page window: one row
// each from the top, the whole width less the margins. Tests and scripts/demo
// click links by these numbers.
#pragma once

namespace standin {

constexpr int kLinkMargin = 8; // left and right
constexpr int kLinkTop = 8; // row i spans kLinkTop + i * kLinkRow up to the next row
constexpr int kLinkRow = 24;

} // namespace standin
