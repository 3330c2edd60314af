import { defineLayer, useLayer } from "@zoetra/runtime";

// A thin bar that fills over the layer's window; as a whole-video layer it
// shows how far the video has played.
export const ProgressBar = defineLayer({
  params: [
    { key: "color", kind: "color", default: "#ff5a36" },
    { key: "width", kind: "number", default: 1728, min: 100, max: 4000, step: 1 },
    { key: "thickness", kind: "number", default: 6, min: 1, max: 40, step: 1 },
  ],
  component: ({ color, width, thickness }) => {
    const { progress } = useLayer();
    return (
      <div style={{ width, height: thickness, borderRadius: thickness, background: "rgba(246, 241, 231, 0.18)" }}>
        <div style={{ width: width * progress, height: thickness, borderRadius: thickness, background: color }} />
      </div>
    );
  },
});
