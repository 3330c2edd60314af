#!/bin/sh
# A stand-in coding agent that speaks Claude Code's stream-json: it keeps the
# turn's input in $SCENARIO_AGENT_INPUT, renders the first scene through the
# editor's tools, recolours that scene's backdrop layer the way an agent edits
# a file (a temporary file renamed over it), and reports a reply and its cost.
set -eu
cat > "$SCENARIO_AGENT_INPUT"

scene=$(sed -n 's/.*"scenes": *\[ *"\([^"]*\)".*/\1/p' timeline.json | head -n 1)
echo '{"type":"system","subtype":"init","session_id":"scenario-session"}'

render=".zoetra/bin/zoetra render_frame scene=$scene t=0"
$render > /dev/null
printf '{"type":"assistant","message":{"content":[{"type":"tool_use","id":"step-1","name":"Bash","input":{"command":"%s"}}]}}\n' "$render"

document="scenes/$scene/scene.json"
draft=$(mktemp "scenes/$scene/.scene.json.XXXXXX")
sed 's/"from": "#0f1020"/"from": "#c8285a"/' "$document" > "$draft"
mv "$draft" "$document"
printf '{"type":"assistant","message":{"content":[{"type":"tool_use","id":"step-2","name":"Edit","input":{"file_path":"%s"}}]}}\n' "$PWD/$document"

echo '{"type":"assistant","message":{"content":[{"type":"text","text":"The backdrop glows raspberry now."}]}}'
echo '{"type":"result","subtype":"success","is_error":false,"duration_ms":4200,"total_cost_usd":0.0123,"result":"The backdrop glows raspberry now."}'
