import { defineLayer, useLayer, interpolate, random } from "@zoetra/runtime";
import art from "../art-direction.json";

const display = art.typography?.[0];

// Words rise in one after another, each with a small seeded tilt that settles.
export const Headline = defineLayer({
  params: [
    { key: "text", kind: "string", default: "Make videos that move" },
    { key: "color", kind: "color", default: "#f6f1e7" },
    { key: "size", kind: "number", default: 140, min: 36, max: 400, step: 1 },
    { key: "stagger", kind: "number", default: 0.12, min: 0, max: 0.5, step: 0.01, animatable: true, group: "Animation" },
    { key: "entrance", kind: "easing", default: "easeOutExpo", group: "Animation" },
  ],
  component: ({ text, color, size, stagger, entrance }) => {
    const { time } = useLayer();
    const words = String(text).split(/\s+/).filter(Boolean);
    return (
      <div style={{ display: "flex", flexWrap: "wrap", justifyContent: "center", columnGap: size * 0.28,
                    maxWidth: 1500, color, fontSize: size, fontWeight: display?.weight ?? 800,
                    fontFamily: display?.font ?? "system-ui", letterSpacing: "-0.02em", lineHeight: 1.05 }}>
        {words.map((word, i) => {
          const t = time - i * stagger;
          const rise = interpolate(t, [0, 0.6], [size * 0.6, 0], { easing: entrance });
          const tilt = (random(`${word}:${i}`) - 0.5) * 10 * interpolate(t, [0, 0.6], [1, 0]);
          return (
            <span key={i} style={{ display: "inline-block", opacity: interpolate(t, [0, 0.25], [0, 1]),
                                   transform: `translateY(${rise}px) rotate(${tilt}deg)` }}>
              {word}
            </span>
          );
        })}
      </div>
    );
  },
});
