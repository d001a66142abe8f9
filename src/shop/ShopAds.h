#pragma once
// The shop's calls into the ads controller: the banner hidden while the shop is open, and the
// rewarded coin video asked for with the shop as its payout target.
namespace ShopAds {
/// Hides the banner when an ads controller lives.
void hide_banner();
/// Makes the shop the target of the next reward and asks for the rewarded video.
void ask_for_coin_video();
}  // namespace ShopAds
