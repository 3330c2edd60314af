import { defineLayer, useLayer, spring } from "@zoetra/runtime";

// A title that springs up to full size when it comes on screen.
export const SpringTitle = defineLayer({
  params: [
    { key: "text", kind: "string", default: "Reelcraft" },
    { key: "color", kind: "color", default: "#0f1020" },
    { key: "size", kind: "number", default: 200, min: 40, max: 400, step: 1 },
    { key: "bounce", kind: "number", default: 11, min: 4, max: 40, step: 1, animatable: true, group: "Animation" },
  ],
  component: ({ text, color, size, bounce }) => {
    const { time } = useLayer();
    const scale = spring(time, { stiffness: 160, damping: bounce });
    return (
      <div style={{ color, fontSize: size, fontWeight: 800, fontFamily: "system-ui", letterSpacing: "-0.03em",
                    transform: `scale(${scale})` }}>
        {text}
      </div>
    );
  },
});
