import { defineLayer, useCue, interpolate } from "@zoetra/runtime";

// A short line of text whose underline sweeps out with the "accent" cue.
export const Underline = defineLayer({
  params: [
    { key: "text", kind: "string", default: "on the beat" },
    { key: "color", kind: "color", default: "#ff5a36" },
    { key: "size", kind: "number", default: 64, min: 24, max: 200, step: 1 },
  ],
  component: ({ text, color, size }) => {
    const accent = useCue("accent");
    return (
      <div style={{ color: "#f6f1e7", fontSize: size, fontWeight: 600, fontFamily: "system-ui",
                    opacity: interpolate(accent.since, [0, 0.2], [0, 1]) }}>
        {text}
        <div style={{ height: size * 0.12, marginTop: size * 0.1, background: color,
                      transformOrigin: "left", transform: `scaleX(${accent.progress})` }} />
      </div>
    );
  },
});
