#pragma once
// WinPanel: the panel a won race ends on. It stores the whole win at once (4 coins per icon) and
// shows it paid one coin icon at a time, 0.4 s apart, then shows the Next button; a rewarded
// video adds 40 coins once per panel.
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class WinPanel : public Behaviour {
public:
    static inline Ref<WinPanel> instance;

    static constexpr int kCoinsPerIcon = 4;
    static constexpr double kIconBeat = 0.4;
    static constexpr int kVideoBonus = 40;

    Ref<Text> coincornerTxt;  // scene-set
    std::vector<Ref<GameObject>> coinsAnim;  // scene-set: the icons; their number sets the win
    Ref<GameObject> nextBTN;  // scene-set: hidden until every icon is paid
    Ref<Button> X3Coin_Btn;  // scene-set
    bool video_paid = false;  // the coin video paid this panel: its offer is gone

    static void describe(TypeInfo<WinPanel>& t) {
        t.field("coincornerTxt", &WinPanel::coincornerTxt)
            .field("coinsAnim", &WinPanel::coinsAnim)
            .field("nextBTN", &WinPanel::nextBTN)
            .field("X3Coin_Btn", &WinPanel::X3Coin_Btn)
            .method("Press_X3Coin_VideoAds", &WinPanel::Press_X3Coin_VideoAds)
            .method("RewardX3Coin_VideoAds", &WinPanel::RewardX3Coin_VideoAds);
    }

    void start() override;
    void update() override;

    /// Asks for the coin video (only when the ads controller exists).
    void Press_X3Coin_VideoAds();
    /// The coin video paid out: +40 coins, once per panel.
    void RewardX3Coin_VideoAds();

private:
    Routine animfill();
    void show_balance(int coins);
    void refresh_video_button();

    int shown_coins_ = -1;  // the balance the panel shows while it pays; -1 before the payout
};
