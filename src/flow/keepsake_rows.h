// The menu's two rows once a house has been finished: the last houses as
// small pictures drawn from their records ("Keepsake1" the newest) and one
// picture for each construction scene ("Go-Scene2" ...), which starts the
// chain there. Before the first house both rows stay hidden and the menu is
// as it always was. A tap on a house shows it large for a few seconds with
// "You built this!"; a tap anywhere, or the back key, closes it.
#pragma once
#include <string>

#include "platform/core/script.h"

namespace hh {

class KeepsakeRows : public Script {
    HH_COMPONENT(KeepsakeRows)
public:
    ObjectRef keepsakeRow;  ///< parent of "Keepsake1" ... in the order shown
    ObjectRef sceneRow;     ///< parent of the scene pictures
    ObjectRef view;         ///< the large picture's panel (its dim takes every press)
    ObjectRef viewPicture;  ///< carries the HousePicture the panel shows
    ObjectRef follow;       ///< the rows ride along with it (the menu sliding in)
    float spacing = 2.4f;   ///< between the centres of two pictures of a row
    float viewSeconds = 4;  ///< how long the large picture stays
    std::string voice = "youbuiltthis";
    std::string collection = "keepsake";

    void start() override;
    void update() override;
    /// The kept houses' pictures shown in the row.
    int shown() const { return shown_; }
    bool viewOpen() const;

    void showKeepsake(int k);
    void closeKeepsake();
    void goScene(int buildIndex);

private:
    float ownFrom_ = 0;
    float viewLeft_ = 0;
    int shown_ = 0;
};

}  // namespace hh
