// The operator's page: one tile per fixture, kept up to date from the station's event stream.
// Everything the station sends is put on the page as text (textContent), never as markup.
"use strict";

const tiles = [];
let csrf = "";

function text(id, value) {
  document.getElementById(id).textContent = value;
}

function who(by, at) {
  return by ? by + " (" + at + ")" : "";
}

function stateWords(tile) {
  const label = tile.label ? "Label " + tile.label : "";
  switch (tile.phase) {
    case "writing":
      return "Writing " + label + (tile.step ? ": " + tile.step : "");
    case "pass":
      return "PASS " + label + ", fingerprint " + tile.fingerprint + ". Remove the unit.";
    case "fail":
      return "FAIL " + label + ": " + tile.reason + ". Remove the unit.";
    default:
      if (tile.present && tile.label) {
        return label + ": unit in place, writing soon";
      }
      if (tile.present) {
        return "Unit in place: scan its label";
      }
      if (tile.label) {
        return label + " is in: plug the unit in";
      }
      return "Waiting for a unit: scan its label";
  }
}

function makeTile(index, port) {
  const template = document.getElementById("tile-template");
  const node = template.content.firstElementChild.cloneNode(true);
  const number = index + 1;
  const title = node.querySelector(".tile-title");
  title.id = "tile-title-" + number;
  title.textContent = "Fixture " + number + " (" + port + ")";
  node.setAttribute("aria-labelledby", title.id);
  node.id = "tile-" + number;
  const input = node.querySelector(".tile-label");
  input.id = "label-" + number;
  node.querySelector(".tile-label-caption").htmlFor = input.id;
  const rework = node.querySelector(".tile-rework");
  rework.id = "rework-" + number;
  const state = node.querySelector(".tile-state");
  state.id = "state-" + number;
  const refusal = node.querySelector(".tile-refusal");
  refusal.id = "refusal-" + number;
  input.setAttribute("aria-describedby", state.id + " " + refusal.id);
  node.querySelector("form").addEventListener("submit", (event) => {
    event.preventDefault();
    submitLabel(index);
  });
  document.getElementById("tiles").appendChild(node);
  return { node, input, rework, state, refusal, button: node.querySelector(".tile-enter"), phase: "" };
}

function focusNextWaiting(after) {
  for (let step = 1; step <= tiles.length; ++step) {
    const t = tiles[(after + step) % tiles.length];
    if (!t.input.disabled && t.input.value === "" && t.phase === "waiting" && !t.hasLabel) {
      t.input.focus();
      return;
    }
  }
}

async function submitLabel(index) {
  const t = tiles[index];
  const label = t.input.value;
  t.refusal.textContent = "";
  let answer;
  try {
    const response = await fetch("/api/label", {
      method: "POST",
      credentials: "same-origin",
      headers: { "Content-Type": "application/json", "X-Station-Token": csrf },
      body: JSON.stringify({ fixture: index, label: label, rework: t.rework.checked }),
    });
    answer = await response.json();
  } catch (error) {
    answer = { ok: false, refused: "the station did not answer" };
  }
  if (answer.ok) {
    t.input.value = "";
    t.rework.checked = false;
    t.hasLabel = true;
    focusNextWaiting(index);
  } else {
    t.refusal.textContent = "Refused: " + answer.refused;
    t.input.select();
  }
}

function render(state) {
  csrf = state.csrf;
  const r = state.recipe;
  text("station-name", state.station ? "on " + state.station : "");
  text("recipe", r.name + "@" + r.revision);
  text("recipe-fingerprint", r.fingerprint);
  text("released", who(r.released_by, r.released_at));
  text("approved", r.approved_by ? who(r.approved_by, r.approved_at) : "not approved");
  document.getElementById("unapproved").hidden = !(state.unapproved_allowed && !r.approved_by);
  text("operator", state.operator || "-");
  text("work-order", state.work_order || "-");
  text("count-passed", String(state.counts.passed));
  text("count-failed", String(state.counts.failed));
  text("count-total", String(state.counts.total));
  text("count-per-hour", state.counts.per_hour.toFixed(1));
  state.fixtures.forEach((tile, index) => {
    if (!tiles[index]) {
      tiles[index] = makeTile(index, tile.port);
    }
    const t = tiles[index];
    const words = stateWords(tile);
    if (t.state.textContent !== words) {
      t.state.textContent = words;
    }
    t.node.dataset.phase = tile.phase;
    if (t.phase !== tile.phase && tile.phase !== "waiting") {
      t.refusal.textContent = "";
    }
    t.phase = tile.phase;
    t.hasLabel = tile.label !== "";
    const takes = tile.phase === "waiting";
    t.input.disabled = !takes;
    t.rework.disabled = !takes;
    t.button.disabled = !takes;
  });
}

function connect() {
  const events = new EventSource("/events");
  events.onopen = () => text("connection", "");
  events.onmessage = (event) => render(JSON.parse(event.data));
  events.onerror = () => text("connection", "The station does not answer; trying again.");
}

window.addEventListener("DOMContentLoaded", async () => {
  const response = await fetch("/api/state", { credentials: "same-origin" });
  if (response.ok) {
    render(await response.json());
    focusNextWaiting(tiles.length - 1);
  }
  connect();
});
