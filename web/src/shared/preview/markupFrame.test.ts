import { describe, expect, test, vi } from "vitest";
import type { MarkupStep } from "./markup";
import { fillFrame } from "./markupFrame";
import { nextTask } from "./nextTask";

function fragment(html: string): DocumentFragment {
  const template = document.createElement("template");
  template.innerHTML = html;
  return template.content;
}

/** A document of sections, each held in a section element of its own, and whether it was ended. */
function sections(count: number) {
  const state = { made: 0, ended: false };
  async function* steps(): AsyncGenerator<MarkupStep> {
    try {
      for (let i = 0; i < count; i++) {
        state.made++;
        yield { kind: "open", element: document.createElement("section") };
        yield { kind: "append", nodes: fragment(`<h2>part ${i}</h2><p>text ${i}</p>`) };
        yield { kind: "close" };
      }
      yield { kind: "append", nodes: fragment("<p>end</p>") };
    } finally {
      state.ended = true;
    }
  }
  return { steps: steps(), state };
}

describe("filling the markup frame", () => {
  test("the document arrives whole and in order, a step per task, shown from its first step", async () => {
    const body = document.createElement("body");
    const { steps } = sections(5);
    let atFirstShow = "";
    const done = new Promise<void>((resolve) => {
      const observer = new MutationObserver(() => {
        if (body.lastElementChild?.textContent === "end") resolve();
      });
      observer.observe(body, { childList: true });
    });
    fillFrame(body, steps, { onShown: () => (atFirstShow = body.innerHTML), onError: vi.fn() });

    await nextTask();
    // A section opened in one task is filled in the next.
    expect(atFirstShow).toBe("<section></section>");
    await done;
    expect([...body.children].map((child) => child.textContent)).toEqual([
      ...Array.from({ length: 5 }, (_, i) => `part ${i}text ${i}`),
      "end",
    ]);
    expect(body.querySelectorAll("section > h2")).toHaveLength(5);
  });

  test("stopping ends the document's own work; a failing step is reported", async () => {
    const body = document.createElement("body");
    const { steps, state } = sections(1000);
    const stop = fillFrame(body, steps, { onShown: vi.fn(), onError: vi.fn() });
    await nextTask();
    await nextTask();
    stop();
    await vi.waitFor(() => expect(state.ended).toBe(true));
    expect(state.made).toBeLessThan(5);

    const onError = vi.fn();
    const failing = (async function* (): AsyncGenerator<MarkupStep> {
      yield { kind: "append", nodes: fragment("<p>first</p>") };
      throw new Error("cannot clean");
    })();
    const onShown = vi.fn();
    fillFrame(body, failing, { onShown, onError });
    await vi.waitFor(() => expect(onError).toHaveBeenCalledWith(new Error("cannot clean")));
    expect(onShown).toHaveBeenCalledOnce();
  });
});
