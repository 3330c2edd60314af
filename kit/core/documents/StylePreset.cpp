#include "kit/core/documents/StylePreset.hpp"

namespace zoetra {
namespace {

ArtDirection preset(std::string mood, std::vector<ArtDirection::Swatch> palette,
                    std::vector<ArtDirection::TextStyle> typography, std::string layout, std::string motion,
                    std::string cuts)
{
    return ArtDirection{std::move(mood), std::move(palette), std::move(typography), std::move(layout),
                        std::move(motion), std::move(cuts), std::nullopt, {}};
}

} // namespace

const std::vector<StylePreset>& StylePreset::all()
{
    static const std::vector<StylePreset> presets = {
        StylePreset{"minimal", "Clean & minimal", "Calm, precise, product-launch confident.",
            preset("Calm, precise, confident — a product launch.",
                {
                {"Background", "#F6F6F4", "Warm off-white canvas"},
                {"Ink", "#111110", "Headlines and body"},
                {"Grey", "#6B6B68", "Captions and secondary text"}},
                {
                {"Headlines", "SF Pro Display", 600, "120–160px", "-0.035em", ""},
                {"Body", "SF Pro Text", 400, "36–44px", "0", ""}},
                "Centred compositions with generous whitespace. One idea per frame.",
                "Measured decelerating eases (emphasized, easeOutExpo), 40–80ms staggers, no bounce. Holds long enough to read.",
                "Seamless handoffs: elements carry from one scene into the next.")},
        StylePreset{"kinetic", "Bold kinetic type", "Big words that hit on the beat.",
            preset("Loud, rhythmic, energetic — typography is the star.",
                {
                {"Black", "#0A0A0A", "Background"},
                {"White", "#FFFFFF", "Type"},
                {"Accent", "#FF3B30", "Flips on downbeats"}},
                {
                {"Display", "Helvetica Neue", 900, "240–400px", "-0.045em", "Tight leading; words fill the frame."}},
                "Full-bleed type, edge to edge. Big words, few of them.",
                "Hard snaps on beats, fast scale and position hits with a short settle, masks and wipes. Every downbeat changes something.",
                "Hard cuts on bars; the motion carries across.")},
        StylePreset{"playful", "Playful & colourful", "Friendly shapes, springy motion.",
            preset("Friendly, optimistic, a little cheeky.",
                {
                {"Coral", "#FF7A6B", ""},
                {"Sky", "#6EC6FF", ""},
                {"Butter", "#FFD66B", ""},
                {"Mint", "#7BE0B5", ""},
                {"Background", "#FFF9F2", "Light, warm canvas"}},
                {
                {"Headlines", "SF Pro Rounded", 700, "110–150px", "-0.02em", "Sentence case."}},
                "Rounded shapes and stickers around the words; objects enter from off-frame.",
                "Springs with gentle overshoot, pops and wiggles on beats.",
                "Push and zoom transitions; shapes that morph into the next scene.")},
        StylePreset{"cinematic", "Cinematic", "Dark, dramatic, slow reveals.",
            preset("Dramatic, premium, trailer-like.",
                {
                {"Night", "#07080B", "Background"},
                {"Warm light", "#F3D9A4", "Highlights and glow"},
                {"Silver", "#C9CCD3", "Titles"}},
                {
                {"Titles", "Didot", 400, "90–130px", "0.2em", "Uppercase, wide tracking."},
                {"Captions", "Avenir Next", 400, "28–34px", "0.08em", ""}},
                "Letterboxed framing, subtle gradients, lots of dark space.",
                "Slow push-ins, long fades, blur-to-focus reveals, light sweeps; restraint until the big moment.",
                "Crossfades and blur transitions on phrase changes.")},
        StylePreset{"tech", "Tech product", "UI, devices and features in motion.",
            preset("Clear, modern, trustworthy — software showing what it does.",
                {
                {"Canvas", "#F4F5F7", "Light neutral background"},
                {"Ink", "#101828", "Text"},
                {"Brand", "#3B6CF6", "One accent"}},
                {
                {"Headlines", "SF Pro Display", 600, "96–130px", "-0.03em", ""},
                {"Labels", "SF Pro Text", 500, "24–30px", "0", ""}},
                "Product UI in real colours on a clean canvas; callouts and labels at small sizes.",
                "UI panels slide and assemble, cursors and taps, exploded views, callout lines that draw on. Crisp eases.",
                "Match cuts on UI elements; the same card or panel continues into the next scene.")},
        StylePreset{"editorial", "Editorial", "Magazine layouts, elegant pacing.",
            preset("Thoughtful, elegant, editorial.",
                {
                {"Paper", "#F3EEE4", "Background"},
                {"Ink", "#1B1A17", "Type"},
                {"Muted accent", "#A0522D", "Rules and numerals"}},
                {
                {"Headlines", "New York", 500, "100–140px", "-0.02em", ""},
                {"Captions", "SF Pro Text", 400, "26–32px", "0.01em", ""}},
                "Asymmetric grids, big numerals, texture welcome.",
                "Line-by-line reveals, masks that wipe with the reading direction, gentle parallax.",
                "Page-turn pushes and wipes aligned to the grid.")}
    };
    return presets;
}

std::optional<StylePreset> StylePreset::named(std::string_view id)
{
    for (const StylePreset& preset : all())
        if (preset.id == id)
            return preset;
    return std::nullopt;
}

} // namespace zoetra
