// Drives a running tool server with the official MCP TypeScript SDK client over
// the Streamable HTTP transport and prints what it saw as one JSON line.
// Usage: node mcp-interop.mjs <endpoint-url> <token>
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/sdk/client/streamableHttp.js";

const [endpoint, token] = process.argv.slice(2);
const transport = new StreamableHTTPClientTransport(new URL(endpoint), {
  requestInit: { headers: { Authorization: `Bearer ${token}` } },
});
const client = new Client({ name: "reelcraft-interop-test", version: "1.0.0" });

await client.connect(transport);
await client.ping();
const listed = await client.listTools();
const sum = await client.callTool({ name: "add", arguments: { a: 2, b: 3 } });
const failure = await client.callTool({ name: "fail", arguments: {} });
let unknown = null;
try {
  await client.callTool({ name: "missing", arguments: {} });
} catch (error) {
  unknown = { code: error.code, message: error.message };
}
console.log(JSON.stringify({
  server: client.getServerVersion(),
  instructions: client.getInstructions(),
  tools: listed.tools.map((tool) => ({ name: tool.name, inputSchema: tool.inputSchema })),
  sum,
  failure,
  unknown,
}));
await client.close();
