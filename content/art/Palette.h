// The named colours of Woolrun's countryside, shared by every picture the generator draws
// (terrain sheets, scenery, track previews, the road sheet) so that they all match.
//
// Colours are 0xRRGGBB. Pure black (0x000000) is the transparent colour key of the game,
// so the darkest shade used in art is NearBlack.
#pragma once

#include <cstdint>

namespace content::palette {

using Colour = std::uint32_t;

// The one colour that means "nothing here" in every image.
constexpr Colour Transparent = 0x000000;
// The darkest drawable colour: outlines and shadows that must not vanish.
constexpr Colour NearBlack = 0x141018;

// Grass: the base, a darker and a lighter tuft, and the worn edge next to water.
constexpr Colour Grass = 0x5DB33E;
constexpr Colour GrassDark = 0x4A9634;
constexpr Colour GrassLight = 0x78C94E;
constexpr Colour GrassShore = 0xC9B97A;

// Water: deep body, the usual surface, ripples and the foam where it meets land.
constexpr Colour WaterDeep = 0x2F6FB8;
constexpr Colour Water = 0x3C86CF;
constexpr Colour WaterRipple = 0x6BAEE6;
constexpr Colour WaterFoam = 0xC8E6F7;

// Hills: the plateau of rough moss and scrub, its lit and shaded slopes, and the scrub
// bushes on it. Darker and cooler than the grass, and far from the shore's sand, so that
// a hill never reads as ground a car may cross.
constexpr Colour Hills = 0x5E7A3A;
constexpr Colour HillsLight = 0x8AA456;
constexpr Colour HillsDark = 0x3E5426;
constexpr Colour HillsScrub = 0x34502A;

// Rocks: grey stone, its lit face, shadow and cracks.
constexpr Colour Rocks = 0x8E8C88;
constexpr Colour RocksLight = 0xB5B2AC;
constexpr Colour RocksDark = 0x63615E;

// Road: the asphalt, its edges, the centre line and the start/finish squares.
constexpr Colour Road = 0x6A6A70;
constexpr Colour RoadDark = 0x55555B;
constexpr Colour RoadEdge = 0xD8D4C8;
constexpr Colour RoadLine = 0xF2E6A0;
// The verge beside the road: a gravel shoulder, then rough long grass, then the ditch
// along the field. Lighter and warmer than the hills, so that even viewers who cannot
// tell red from green see the verge as ground and the hillside as a bank.
constexpr Colour RoadVerge = 0xA89468;
constexpr Colour VergeGrass = 0x9DB04A;
constexpr Colour VergeGrassDry = 0xC2B45E;
constexpr Colour Ditch = 0x4E6A3A;
// The chevron boards on the outside of right-angle bends and the warning boards that
// stand before them: yellow and black, unlike anything else on the ground.
constexpr Colour BoardYellow = 0xF2B81E;
constexpr Colour BoardBlack = 0x24202A;
constexpr Colour FinishLight = 0xF4F4F4;
constexpr Colour FinishDark = 0x2A2A30;

// Scenery: tree canopies and trunks, house walls and roof, sheep wool. The canopy is
// darker than the hills by far, so that trees on a hillside stand out from it in
// lightness alone, which is all a red-green colour-blind viewer has to go on.
constexpr Colour Canopy = 0x1F5A2C;
constexpr Colour CanopyLight = 0x3D8A3A;
constexpr Colour CanopyDark = 0x143F1E;
constexpr Colour Trunk = 0x6B4A2B;
constexpr Colour Wall = 0xE8DCC0;
constexpr Colour Roof = 0xB8452F;
constexpr Colour RoofDark = 0x8E3222;
constexpr Colour Wool = 0xF5F2EA;
constexpr Colour WoolShade = 0xD6D0C2;
constexpr Colour SheepFace = 0x2B2530;

// Masks: solid and free pixels of the collision masks.
constexpr Colour MaskSolid = 0x000000;
constexpr Colour MaskFree = 0xFFFFFF;

} // namespace content::palette
