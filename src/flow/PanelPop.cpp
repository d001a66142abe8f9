#include "flow/PanelPop.h"

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

void PanelPop::awake() {
    rest_scale_ = transform()->local_scale();
}

void PanelPop::on_enable() {
    pop_.kill();
    transform()->set_local_scale(rest_scale_ * start_scale);
    pop_ = Tweens::local_scale(transform(), rest_scale_, duration)
               .set_ease(Ease::out_back)
               .set_delay(delay);
}

void PanelPop::on_disable() {
    // A panel hidden halfway comes back at its full size next time it starts.
    pop_.kill();
    transform()->set_local_scale(rest_scale_);
}
