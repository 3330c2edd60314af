// Drives a running tool server with the official MCP TypeScript SDK client over
// the Streamable HTTP transport and prints what it saw as one JSON line.
// Usage: node mcp-interop.mjs <endpoint-url> <token>
// The server offers the tools "add", "fail", "wait" (runs until cancelled)
// and "status" (says whether a "wait" runs, and how the last one ended).
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StreamableHTTPClientTransport } from "@modelcontextprotocol/sdk/client/streamableHttp.js";

const [endpoint, token] = process.argv.slice(2);
const clientInfo = { name: "reelcraft-interop-test", version: "1.0.0" };

function transportWith(bearer) {
  return new StreamableHTTPClientTransport(new URL(endpoint), {
    requestInit: { headers: { Authorization: `Bearer ${bearer}` } },
  });
}

/// The error a promise ends with, as code and message; null when it succeeds.
async function failureOf(promise) {
  try {
    await promise;
    return null;
  } catch (error) {
    return { code: error.code ?? null, message: error.message };
  }
}

/// The protocol version the server answers to an initialize asking for `version`.
async function negotiated(version) {
  const transport = transportWith(token);
  const answer = new Promise((resolve, reject) => {
    transport.onmessage = (message) => resolve(message.result?.protocolVersion ?? null);
    transport.onerror = reject;
  });
  await transport.start();
  await transport.send({
    jsonrpc: "2.0",
    id: 1,
    method: "initialize",
    params: { protocolVersion: version, capabilities: {}, clientInfo },
  });
  const answered = await answer;
  await transport.close();
  return answered;
}

async function statusText(client) {
  const status = await client.callTool({ name: "status", arguments: {} });
  return status.content[0].text;
}

const client = new Client(clientInfo);
const transport = transportWith(token);
await client.connect(transport);
const protocolVersion = transport.protocolVersion;
await client.ping();
const listed = await client.listTools();
const sum = await client.callTool({ name: "add", arguments: { a: 2, b: 3 } });
const failure = await client.callTool({ name: "fail", arguments: {} });
const unknown = await failureOf(client.callTool({ name: "missing", arguments: {} }));

// Cancel a call once the server runs it: the SDK sends notifications/cancelled.
const aborting = new AbortController();
const waiting = failureOf(client.callTool({ name: "wait", arguments: {} }, undefined, { signal: aborting.signal }));
while ((await statusText(client)) !== "waiting")
  await new Promise((resolve) => setTimeout(resolve, 10));
aborting.abort("no longer needed");
const cancelled = await waiting;
let afterCancel = await statusText(client);
while (afterCancel === "waiting") {
  await new Promise((resolve) => setTimeout(resolve, 10));
  afterCancel = await statusText(client);
}

const versions = {};
for (const version of ["2025-06-18", "2025-03-26", "2024-11-05", "2025-11-25", "bogus"])
  versions[version] = await negotiated(version);

// A protocol version header the server does not speak is refused with 400.
transport.setProtocolVersion("1999-01-01");
const unsupportedVersion = await failureOf(client.ping());

const wrongToken = await failureOf(new Client(clientInfo).connect(transportWith("wrong")));

console.log(JSON.stringify({
  server: client.getServerVersion(),
  protocolVersion,
  instructions: client.getInstructions(),
  tools: listed.tools.map((tool) => ({
    name: tool.name,
    title: tool.title,
    annotations: tool.annotations,
    inputSchema: tool.inputSchema,
  })),
  sum,
  failure,
  unknown,
  cancelled: cancelled !== null,
  afterCancel,
  versions,
  unsupportedVersion,
  wrongToken,
}));
await client.close();
