#pragma once
// manageskin: the skin menu. Six skin cards, each showing its owned part (select) or its
// for-sale part (with the price); buying takes coins, choosing moves the highlight. The state
// lives in the skin keys, reached through GameManager. Back reloads the scene it sits in.
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"

class manageskin : public Behaviour {
public:
    static constexpr int kSkins = 6;

    // scene-set: one card per skin; child 2 is its owned part, child 3 its for-sale part, whose
    // first child holds the price label.
    std::vector<Ref<GameObject>> players;
    std::vector<Ref<GameObject>> activebackground;  // scene-set: highlight per skin
    Ref<Text> coincorner;  // scene-set
    std::vector<int> price;  // scene-set: skins 1 to 5 at positions 0 to 4

    static void describe(TypeInfo<manageskin>& t);

    void start() override;

    void btn_buy(int player);
    void selectSkin(int i);
    void getback();
    void btn_reward_coins() {}
    void CompleteMethod(bool completed, const std::string& advertiser);

private:
    void show_card(int n, bool owned);
    void show_highlight(int skin, bool on);
    void show_coins(int coins);
    bool ready() const;
};
