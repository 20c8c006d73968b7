// The child's finished houses. Each is kept as a record (the colours the child
// painted, where the nine decorations sit, when it was finished) in the
// game's record store, and every picture of a house is drawn from its record:
// no pixels are stored. `HousePicture` draws one kept house under its object.
#pragma once
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/script.h"
#include "platform/services/record_file.h"

namespace hh {

/// A house as the child built it.
struct House {
    Color front{1, 0.624f, 0.11f, 1};   ///< the house's own colour ("Scene4")
    Color walls{0.227f, 0.525f, 1, 1};  ///< the two side walls' colour ("Scene6")
    /// Where decoration k + 1 sits, from the centre of the house front.
    std::array<Vec2, 9> decorations{};
    std::string when;  ///< "2027-01-04T12:52:03Z", UTC
    std::string id;
};

constexpr size_t kHousesKept = 12;

/// How houses are kept: twelve at most, each record checked field by field.
RecordRules houseRules();
nlohmann::json houseRecord(const House& h);
std::optional<House> readHouse(const nlohmann::json& record);
/// "#rrggbb" and back; nullopt for anything else.
std::string colourText(Color c);
std::optional<Color> colourFrom(const std::string& text);

/// The kept houses, newest first.
std::vector<House> keptHouses(Engine& e);
/// Stamps `h` with the time and a fresh id, and keeps it.
void keepHouse(Engine& e, House h);

/// The house being built in this round: what the child has chosen so far.
struct HouseInHand {
    static House house;
    /// A new round starts with today's colours and the decorations' own places.
    static void reset();
};

/// Draws kept house number `house` (1 the newest) under its object, centred on
/// it and `height` world units tall; with no such house it draws nothing.
class HousePicture : public Script {
    HH_COMPONENT(HousePicture)
public:
    int house = 1;
    float height = 4;
    int sortingOrder = 0;                 ///< of its lowest part; the rest lie just above
    ObjectRef replaces;                   ///< a stand-in shown until a house is drawn (the stock house)
    std::string collection = "keepsake";  ///< of its parts' sprites (the scene has them ready)

    void start() override;
    /// Draws `h` in place of what was drawn before.
    void draw(const House& h);
    bool drawn() const { return drawn_; }
    /// Width over height of every drawing.
    static float aspect();

private:
    void clear();
    bool drawn_ = false;
};

}  // namespace hh
