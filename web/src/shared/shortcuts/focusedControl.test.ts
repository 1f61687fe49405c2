import { afterEach, describe, expect, it } from "vitest";
import { focusedControlOwnsKey } from "./focusedControl";

/** A key-down aimed at the element drawn from `html`, as the page's document handler sees it. */
function pressOn(html: string, key: string) {
  document.body.innerHTML = html;
  const target = document.body.firstElementChild!;
  const code = key === " " ? "Space" : key;
  return focusedControlOwnsKey({
    key,
    code,
    ctrlKey: false,
    altKey: false,
    shiftKey: false,
    metaKey: false,
    target,
  });
}

afterEach(() => {
  document.body.innerHTML = "";
});

describe("keys a focused control keeps", () => {
  it.each([
    ["a button", "<button>Export</button>", true, true],
    ["a link", '<a href="/x">x</a>', true, true],
    ["a menu item", '<li role="menuitem" tabindex="-1">Rename</li>', true, true],
    ["a switch", '<input type="checkbox" role="switch">', true, true],
    ["a check box", '<input type="checkbox">', true, true],
    ["a radio", '<input type="radio">', true, true],
    ["a tab", '<div role="tab" tabindex="0">Tab</div>', true, true],
    ["a select", '<input role="combobox" readonly>', true, true],
    ["a text field: Enter still opens the selected row", "<input>", false, true],
    ["a text area", "<textarea></textarea>", false, true],
    ["the result table", '<div tabindex="0" class="table"></div>', false, false],
    ["a link without an address", "<a>x</a>", false, false],
  ])("%s", (_name, html, ownsEnter, ownsSpace) => {
    expect(pressOn(html, "Enter")).toBe(ownsEnter);
    expect(pressOn(html, " ")).toBe(ownsSpace);
  });

  it("leaves every other key to the view", () => {
    expect(pressOn("<button>Export</button>", "ArrowDown")).toBe(false);
    expect(pressOn("<input>", "c")).toBe(false);
  });
});
