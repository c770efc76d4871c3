/*
 * Builds the line's kind from a name and a factory for a bare view, adding no methods or
 * properties of its own.
 */
#include "posting/controls/IMPubCtrlLine.h"

IMPubControlKind IMPubCtrlLine::kind() {
    IMPubControlKind kind;
    kind.name = "IMPubCtrlLine";
    kind.create = [](const IMPublishItemModel&, IMPubFormHost&) -> std::shared_ptr<IMPubControlProtocol> {
        return ui::make<IMPubCtrlLine>();
    };
    return kind;
}
