import { defineLayer, useBeat, useCue, pulse, spring } from "@zoetra/runtime";

const colours = ["#ff5a36", "#3a7bff", "#0f1020"];

// A grid of dots that pops in with the "pop" cue and pulses on every beat; the
// dot that matches the beat's position in the bar lights up.
export const BeatDots = defineLayer({
  params: [
    { key: "columns", kind: "number", default: 8, min: 1, max: 16, step: 1 },
    { key: "rows", kind: "number", default: 3, min: 1, max: 8, step: 1 },
    { key: "size", kind: "number", default: 90, min: 10, max: 300, step: 1 },
    { key: "kick", kind: "number", default: 0.25, min: 0, max: 1, step: 0.01, animatable: true, group: "Animation" },
  ],
  component: ({ columns, rows, size, kick }) => {
    const beat = useBeat();
    const pop = useCue("pop");
    const cells = Array.from({ length: columns * rows }, (_, i) => i);
    return (
      <div style={{ display: "grid", gridTemplateColumns: `repeat(${columns}, ${size}px)`, gap: size * 0.5 }}>
        {cells.map((i) => {
          const delay = ((i % columns) + Math.floor(i / columns)) * 0.04;
          const grow = spring(pop.since - delay, { stiffness: 220, damping: 14 });
          const lit = beat.index >= 0 && i % 4 === beat.index % 4;
          const scale = grow * (1 + (lit ? kick : kick * 0.3) * pulse(beat.since, 0.18));
          return (
            <div key={i} style={{ width: size, height: size, borderRadius: "50%",
                                  background: lit ? colours[0] : colours[1 + (i % 2)],
                                  transform: `scale(${Math.max(0, scale)})` }} />
          );
        })}
      </div>
    );
  },
});
