import { defineLayer, useScene, interpolateColors } from "@zoetra/runtime";

// A full-frame glow that drifts from one colour to another over the scene.
export const Backdrop = defineLayer({
  fill: true,
  params: [
    { key: "from", kind: "color", default: "#0f1020" },
    { key: "to", kind: "color", default: "#3a7bff" },
  ],
  component: ({ from, to }) => {
    const { time, duration } = useScene();
    const glow = interpolateColors(time, [0, duration], [from, to], { easing: "easeInOutCubic" });
    return (
      <div style={{ width: "100%", height: "100%",
                    background: `radial-gradient(120% 90% at 50% 110%, ${glow} 0%, ${from} 65%)` }} />
    );
  },
});
