#pragma once
// ShopController: the shop scene. Heroes are bought with coins and then chosen; pets become
// available as the player's level reaches their unlock level and are chosen for free. The
// choice is stored ("IndexPlayer", "IndexPet") and the next race wears it. Each card redraw
// re-reads ownership from the store, so the store is the only state. The coin video pays 20
// through the ads controller.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class ShopController : public Behaviour {
public:
    static inline Ref<ShopController> instance;

    static constexpr int kCount = 5;  // heroes and pets alike
    static constexpr int kVideoCoins = 20;

    std::vector<Ref<GameObject>> listPets;  // scene-set: one preview model per pet
    Vec4 colorSelected{1.0f, 0.8f, 0.15f, 1.0f};  // scene-set: frame of the chosen item
    Vec4 colorSelect{1.0f};  // scene-set: frame of an owned or available item
    Vec4 colorNormal{0.6f, 0.62f, 0.68f, 1.0f};  // scene-set: frame of a locked item
    std::vector<Ref<GameObject>> listTextSelectedPets;  // scene-set: status label per pet
    std::vector<Ref<Image>> listImageFramePets;  // scene-set
    std::array<int, kCount> listUnlockPets{};
    std::array<int, kCount> listLevelUnlockPet{0, 3, 5, 7, 11};
    std::vector<Ref<GameObject>> listTextSelectedPlayers;  // scene-set: status label per hero
    std::vector<Ref<Image>> listImageFramePlayers;  // scene-set
    std::vector<Ref<GameObject>> listButtonBuyPlayers;  // scene-set
    std::vector<Ref<Text>> listTxtPricePlayers;  // scene-set: inside each buy button
    std::array<int, kCount> listUnlockPlayers{};
    std::array<int, kCount> priceUnlockPlayer{0, 150, 300, 450, 600};
    Ref<SkinnedMeshRenderer> skinnedPlayer;  // scene-set: the hero preview
    std::vector<std::shared_ptr<Material>> listMaterialPlayers;  // scene-set: skins by hero
    Ref<Text> Coin_Txt;  // scene-set

    static void describe(TypeInfo<ShopController>& t);

    void start() override;

    void PressChoosePlayerByIndex(int index);
    void PressChoosePetByIndex(int index);
    void PressBuyPlayerByIndex(int index);
    void PressBuyPetByIndex(int index);
    void PressAddCoin_Ads();
    void RewardAddCoin_VideoAds();
    void PressBack();
    void ShowPlayerByIndex(int index);
    void ShowPetByIndex(int index);

    /// The stored "IndexPlayer" / "IndexPet", or 0 when it names no entry (with an error line
    /// when `say`: the shop says it once, when it opens).
    static int stored_hero(bool say = false);
    static int stored_pet(bool say = false);

private:
    void unlock_pets_by_level();
    void show_coins(int coins);
    int64_t last_purchase_frame_ = -1;  // a second purchase in the same frame is refused
};
