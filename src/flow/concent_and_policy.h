// The consent panel (asked once, answer stored as "ConsentSet") and the
// privacy policy panel. Once answered, the ads are initialised at scene start.
#pragma once
#include "platform/core/script.h"

namespace hh {

class ConcentAndPolicy : public Script {
    HH_COMPONENT(ConcentAndPolicy)
public:
    ObjectRef consentPanel;  ///< with its accept and decline buttons
    ObjectRef privacyPanel;  ///< with its close button

    void start() override;
    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();

private:
    void answer(int consent);
    void initializeAds();
};

}  // namespace hh
